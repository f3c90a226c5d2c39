/*
 * Owns the SDL window and its OpenGL context, and passes what SDL reports on to Input, App, Screen
 * and Graphics. Open builds video, window, context and renderer in that order, and the destructor
 * takes down however much was built. PumpEvents drains the queue into HandleEvent, which converts
 * positions to drawable pixels with y up. Those conversions rely on the sizes UpdateSize stores,
 * so it runs at opening and after each size change.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/graphics.h"
#include "engine/screen.h"

namespace engine {
namespace {

KeyCode MapKey(SDL_Keycode key) {
  // SDL's letter codes are consecutive, so the offset carries over: SDLK_c is 2 past SDLK_a and
  // gives A + 2. This needs KeyCode's letters, digits and F keys to be consecutive too.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    // The phone's back key arrives as Escape.
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    // HandleEvent drops keys that map to None.
    default: return KeyCode::None;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  // Reports the reason if the caller wants it. Once `window` exists, returning null also destroys
  // it, which releases what was already created.
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  // The driver follows the environment unless offscreen drawing is asked for.
  if (options.offscreen) {
    // The hint is read when video starts, so it has to be set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
  std::unique_ptr<Window> window(new Window());
  // The environment may have chosen the offscreen driver without the option, so the running driver
  // is asked as well.
  window->offscreen_ = options.offscreen || std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";

  // SDL applies these attributes when the window and context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (!window->offscreen_) {
    // Scaled down, keeping the portrait shape, where the screen is smaller than the window.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // One factor for both sides, at most 1 so nothing is enlarged: 1080x1920 on a usable
      // 1920x1040 gives 0.92 * 1040 / 1920, about 0.498, and a window of 538x957.
      float scale = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(width),
                              0.92f * static_cast<float>(usable.h) / static_cast<float>(height)});
      width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
      height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!window->offscreen_) {
    // With this flag the drawable may have more pixels than the window has units, which is why
    // both sizes are kept.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  }
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
  if (!window->window_) return fail(std::string("SDL window: ") + SDL_GetError());
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    std::string why = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return fail(why);
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  // Failing to get vsync is only logged; the window opens without it.
  if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Warning(std::string("No vsync: ") + SDL_GetError());
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  // Must come before Graphics::Open, which takes the drawable size stored here. It also means
  // Graphics::SetBackbufferSize is called once before the renderer is open.
  window->UpdateSize();
  std::string why;
  if (!Graphics::Open(window->drawableWidth_, window->drawableHeight_, &why)) return fail("Renderer: " + why);
  Log::Info("Window " + std::to_string(window->drawableWidth_) + "x" + std::to_string(window->drawableHeight_) +
            " on '" + window->driver() + "', " + Graphics::DeviceDescription());
  return window;
}

// Also runs for a window that Open gave up on, so the context and window are checked before
// release.
Window::~Window() {
  if (textInput_) SDL_StopTextInput();
  if (context_) {
    // The renderer closes while its context is current and still exists; the context goes before
    // the window it was made for.
    SDL_GL_MakeCurrent(window_, context_);
    Graphics::Close();
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  // Balances the SDL_InitSubSystem in Open, which had succeeded before any Window was made.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::driver() const {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "none";
}

void Window::UpdateSize() {
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  // Falls back to the window's size when SDL gives no usable drawable size.
  if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
    drawableWidth_ = windowWidth_;
    drawableHeight_ = windowHeight_;
  }
  // At least 1, because HandleEvent divides by the window's size.
  windowWidth_ = std::max(1, windowWidth_);
  windowHeight_ = std::max(1, windowHeight_);
  drawableWidth_ = std::max(1, drawableWidth_);
  drawableHeight_ = std::max(1, drawableHeight_);
  Screen::SetSize(drawableWidth_, drawableHeight_);
  Graphics::SetBackbufferSize(drawableWidth_, drawableHeight_);
}

// Gives SDL's touch and finger ids a small pointer number, 0 to 9, that stays the same until the
// finger lifts. Returns -1 for an unknown finger, or when all ten numbers are taken.
int Window::Finger(long long touchId, long long fingerId, bool create) {
  for (int i = 0; i < 10; ++i)
    if (fingers_[i].used && fingers_[i].touch == touchId && fingers_[i].finger == fingerId) return i;
  if (!create) return -1;
  // The lowest free number, so the first finger down is pointer 0.
  for (int i = 0; i < 10; ++i)
    if (!fingers_[i].used) {
      fingers_[i] = {touchId, fingerId, true};
      return i;
    }
  return -1;
}

void Window::PumpEvents() {
  // Brings SDL's text input into line with what Input wants before polling, calling SDL only when
  // the state changes.
  bool wantText = Input::textInputActive();
  if (wantText != textInput_) {
    if (wantText) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    textInput_ = wantText;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(&event);
}

void Window::HandleEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  // Window coordinates (y down) to drawable pixels from the bottom-left corner.
  auto toScreen = [&](int x, int y) {
    float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    // The half puts the point at the pixel's centre before scaling. In a 400x300 window with an
    // 800x600 drawable, (10, 20) becomes (21, 559).
    return Vector2((static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(windowHeight_) - static_cast<float>(y) - 0.5f) * sy);
  };
  auto fingerToScreen = [&](float x, float y) {
    // SDL gives finger positions as fractions of the window with y down: (0.25, 0.25) on 800x600
    // becomes (200, 450).
    return Vector2(x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_));
  };
  switch (e.type) {
    case SDL_QUIT:
      App::Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: App::SetFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: App::SetFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: App::SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: App::SetPaused(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
        case SDL_WINDOWEVENT_CLOSE: App::Quit(); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report touches as mouse events under this id. They are skipped because the
      // finger events already feed them, and both would arrive as pointer 0.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Input::FeedPointerDown(0, toScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Input::FeedPointerUp(0, toScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // With the left button held this is a drag of pointer 0; otherwise it is only a hover.
      if (e.motion.state & SDL_BUTTON_LMASK) {
        Input::FeedPointerMove(0, toScreen(e.motion.x, e.motion.y));
      } else {
        Input::FeedMouseMove(toScreen(e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::FeedScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      break;
    case SDL_FINGERDOWN: {
      int id = Finger(e.tfinger.touchId, e.tfinger.fingerId, true);
      // A finger beyond the tenth gets no number, so its press is ignored, and so are its moves
      // and release while it stays unregistered.
      if (id >= 0) Input::FeedPointerDown(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERMOTION: {
      int id = Finger(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (id >= 0) Input::FeedPointerMove(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERUP: {
      int id = Finger(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (id >= 0) {
        Input::FeedPointerUp(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
        // Freed only after the release is fed, so the next finger down can take this number.
        fingers_[id].used = false;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped, so holding a key feeds one press and one release.
      if (e.key.repeat) break;
      KeyCode key = MapKey(e.key.keysym.sym);
      if (key != KeyCode::None) Input::FeedKey(key, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      // Typed characters come as UTF-8 text here, apart from the key events, and only while text
      // input is started.
      Input::FeedText(e.text.text);
      break;
    default:
      break;
  }
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

std::shared_ptr<Texture2D> Window::ReadPixels() const { return Graphics::ReadBackbuffer(); }

}  // namespace engine
