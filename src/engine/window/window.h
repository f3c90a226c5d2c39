#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, on a display or offscreen (SDL's offscreen
// driver over EGL, no display needed). Opening it opens the renderer; its events feed Input (mouse,
// touches, keys, text; Escape is the back key), Screen (the drawable size) and App (focus, quit).

#include <memory>
#include <string>

#include "engine/image/texture2d.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 720;
  int height = 1280;
  std::string title = "Halvik Moto";
  // Draws without a display (tests, screenshots).
  bool offscreen = false;
  bool resizable = true;
  bool vsync = true;
};

class Window {
 public:
  // Null (with the reason) when SDL, the GL context or the renderer cannot start.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending SDL event to the engine.
  void PumpEvents();
  // Shows the frame just drawn.
  void Present();
  // What was drawn this frame, bottom row first (before Present).
  std::shared_ptr<Texture2D> ReadPixels() const;

  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  bool offscreen() const { return offscreen_; }
  // The video driver SDL chose ("x11", "wayland", "offscreen").
  std::string driver() const;

 private:
  Window() = default;
  void UpdateSize();
  void HandleEvent(const void* event);
  int Finger(long long touchId, long long fingerId, bool create);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool textInput_ = false;
  int windowWidth_ = 1, windowHeight_ = 1;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  struct FingerSlot {
    long long touch = 0, finger = 0;
    bool used = false;
  };
  FingerSlot fingers_[10];
};

}  // namespace engine
