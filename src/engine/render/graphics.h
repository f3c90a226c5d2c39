#pragma once
// The OpenGL 3.3 renderer. A window (on screen or offscreen) opens it once its GL context is current;
// from then on every frame's render step draws the cameras, effects and UI into the back buffer. Without
// an open device (headless runs) nothing draws and nothing needs a GL context.
//
// A frame: cameras with render textures (read back into their CPU images), then screen cameras by depth;
// each camera clears, draws its sky, opaque renderers front to back, then transparent renderers,
// particles, lines and trails back to front, then the canvases placed with it, then its post effect.
// Overlay canvases draw last, over everything.

#include <memory>
#include <string>

#include "engine/image/texture2d.h"

namespace engine {

class Camera;

struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int uiItems = 0;
};

class Graphics {
 public:
  // Loads GL through the current context and builds the programs; false (with the reason) when the
  // context is not OpenGL 3.3 core or better.
  static bool Open(int backbufferWidth, int backbufferHeight, std::string* error = nullptr);
  // Frees every GL object; the context must still be current.
  static void Close();
  static bool available();
  static void SetBackbufferSize(int width, int height);
  static int backbufferWidth();
  static int backbufferHeight();

  // The frame's drawing (the engine's render step calls it).
  static void RenderFrame();
  // Draws one camera into its target now.
  static void RenderCamera(Camera& camera);
  // The back buffer as drawn so far, bottom row first; null without a device.
  static std::shared_ptr<Texture2D> ReadBackbuffer();
  // The renderer's GL name and version ("llvmpipe ... / 4.5 core").
  static std::string DeviceDescription();

  static const FrameStats& lastFrame();
};

}  // namespace engine
