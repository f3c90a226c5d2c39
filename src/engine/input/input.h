#pragma once
// Touches, the mouse and keys. The window and tests feed raw events at any time; they take effect at the
// start of the next frame, when this frame's touch phases and key edges are worked out. Pointer 0 is the
// mouse (its left button) or the first finger; positions are screen pixels from the bottom-left corner.
// A touch that begins and ends between two frames is seen as Began in one frame and Ended in the next, and
// a key pressed and released between frames is down in one frame and up in the next, so no tap is lost.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the last frame; zero in the frame it began
  Vector2 rawPosition;    // where it began
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
  None,
  Backspace,
  Tab,
  Return,
  Escape,  // also the device back key
  Space,
  Delete,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Home,
  End,
  PageUp,
  PageDown,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};

// The device back key arrives as Escape.
inline constexpr KeyCode kBackKey = KeyCode::Escape;

class Input {
 public:
  // Touches of this frame, oldest first, including those that ended this frame.
  static int touchCount();
  // Throws std::out_of_range for an index outside 0..touchCount()-1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // With multi-touch off only one finger counts: others that go down while it is held are ignored until
  // they lift. On by default.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // Pointer 0: where it is (or last was), and whether a mouse hovers without a press.
  static Vector2 mousePosition();
  static bool mousePresent();
  // Button 0 is pointer 0; other buttons are never pressed.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel movement of this frame (y positive away from the user).
  static Vector2 mouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKeyUp(KeyCode key);    // was released this frame
  // Text typed this frame, UTF-8.
  static const std::string& inputString();
  // Set while a text field has the focus, so the window turns on text entry (and the IME).
  static bool textInputActive();
  static void SetTextInputActive(bool active);

  // Raw events from the window and tests.
  static void FeedPointerDown(int id, Vector2 position);
  static void FeedPointerMove(int id, Vector2 position);
  static void FeedPointerUp(int id, Vector2 position);
  static void FeedPointerCancel(int id);
  // The mouse moved with no button held.
  static void FeedMouseMove(Vector2 position);
  static void FeedScroll(Vector2 delta);
  static void FeedKey(KeyCode key, bool down);
  static void FeedText(std::string_view utf8);

  // Works out this frame's touches and keys from the fed events (the input system calls it first thing
  // in every frame).
  static void BeginFrame();
  // Forgets every touch, key and queued event; multi-touch on again.
  static void Reset();
};

}  // namespace engine
