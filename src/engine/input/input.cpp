/*
 * Turns raw pointer, key, scroll and text events into input that stays the same for a whole frame.
 * The Feed functions only append to a queue; BeginFrame applies it, and the getters read the
 * result. A press and release that arrive together are spread over two frames, so game code sees
 * both. All of it lives in one static state without locks, so feeding, BeginFrame and reading must
 * not overlap between threads.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/screen.h"

namespace engine {
namespace {

enum class RawKind { Down, Move, Up, Cancel, Hover, Scroll, Key, Text };

// One struct serves every kind: a Key event uses key and down, a Text event uses text, and a
// Scroll event carries its delta in position.
struct RawEvent {
  RawEvent(RawKind k, int i = 0, Vector2 p = {}) : kind(k), id(i), position(p) {}
  RawKind kind;
  int id = 0;
  Vector2 position;
  KeyCode key = KeyCode::None;
  bool down = false;
  std::string text;
};

struct TouchState {
  Touch touch;
  // Where the touch was when the frame began, or where it went down; deltaPosition is measured
  // from here.
  Vector2 lastFramePosition;
  bool changedThisFrame = false;  // began or ended in this frame
};

constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);

struct InputState {
  // Events fed since the last BeginFrame, behind those that had to wait.
  std::vector<RawEvent> queue;
  std::vector<TouchState> touches;
  // The copy that game code reads, rebuilt at the end of BeginFrame.
  std::vector<Touch> frameTouches;
  std::set<int> ignored;  // fingers refused while multi-touch is off
  bool multiTouch = true;
  Vector2 mousePosition;
  bool mousePresent = false;
  bool primaryHeld = false, primaryDown = false, primaryUp = false;
  Vector2 scroll;
  // held lasts until the key is released, while the two edges last one frame.
  std::array<bool, kKeyCount> held{}, downEdge{}, upEdge{};
  std::string text;
  bool textInputActive = false;
};

InputState& S() {
  static InputState state;
  return state;
}

// A key out of range shares slot 0, which ApplyKey never sets and the key getters report as not
// pressed.
std::size_t KeyIndex(KeyCode key) {
  auto index = static_cast<std::size_t>(key);
  return index < kKeyCount ? index : 0;
}

// The pointer goes into the touches vector, so it is invalid once a touch is added or removed.
TouchState* FindTouch(int id) {
  for (auto& t : S().touches)
    if (t.touch.fingerId == id) return &t;
  return nullptr;
}

// A finger that lifted this frame no longer counts, so with multi-touch off another may go down in
// the same frame.
bool AnyTouchHeld() {
  for (const auto& t : S().touches)
    if (t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled) return true;
  return false;
}

bool Ended(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

// Applies one pointer event; false when it must wait for the next frame.
bool ApplyPointer(const RawEvent& e) {
  InputState& s = S();
  TouchState* state = FindTouch(e.id);
  switch (e.kind) {
    case RawKind::Down: {
      if (state) {
        if (state->changedThisFrame) return false;  // it ended this frame: press again next frame
        return true;                                // already held
      }
      if (!s.multiTouch && AnyTouchHeld()) {
        // Remembered until it is released, so that moves of a refused finger 0 don't drag the
        // mouse position along.
        s.ignored.insert(e.id);
        return true;
      }
      s.ignored.erase(e.id);
      TouchState fresh;
      fresh.touch.fingerId = e.id;
      fresh.touch.position = e.position;
      fresh.touch.rawPosition = e.position;
      fresh.touch.phase = TouchPhase::Began;
      fresh.lastFramePosition = e.position;
      fresh.changedThisFrame = true;
      s.touches.push_back(fresh);
      return true;
    }
    case RawKind::Move:
      if (!state) {
        // Pointer 0 moving without being pressed acts as a hovering mouse.
        if (e.id == 0 && !s.ignored.contains(0)) {
          s.mousePosition = e.position;
        }
        return true;
      }
      // A move after this frame's release waits; by the next frame the touch is gone and the move
      // counts as one without a press.
      if (Ended(state->touch)) return !state->changedThisFrame;
      state->touch.position = e.position;
      // Keeps both positions equal while the touch begins, so a move in that frame adds no delta.
      if (state->touch.phase == TouchPhase::Began) state->lastFramePosition = e.position;
      return true;
    case RawKind::Up:
    case RawKind::Cancel:
      if (!state) {
        s.ignored.erase(e.id);
        return true;
      }
      if (state->changedThisFrame) return false;  // began this frame: it ends next frame
      if (Ended(state->touch)) return true;
      // A cancel event carries no position, so the touch stays where it last was.
      if (e.kind == RawKind::Up) state->touch.position = e.position;
      state->touch.phase = e.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      state->changedThisFrame = true;
      return true;
    default:
      return true;
  }
}

bool ApplyKey(const RawEvent& e) {
  InputState& s = S();
  std::size_t k = KeyIndex(e.key);
  // Reports the event as applied, so that an unknown key is dropped instead of queued again.
  if (k == 0) return true;
  if (s.downEdge[k] || s.upEdge[k]) return false;  // one change per key per frame
  // Repeated downs of a held key end here and raise no second down edge.
  if (e.down == s.held[k]) return true;
  s.held[k] = e.down;
  (e.down ? s.downEdge : s.upEdge)[k] = true;
  return true;
}

class InputSystem final : public EngineSystem {
 public:
  void FrameBegin() override { Input::BeginFrame(); }
  void Reset() override {
    Input::Reset();
    Screen::Reset();
  }
};

InputSystem& System() {
  static InputSystem system;
  return system;
}

// Registers during static initialisation; the comma expression discards the call's result and
// yields true. System() builds its object on first use, so the pointer is valid however early this
// runs.
[[maybe_unused]] const bool kInputRegistered = (Engine::AddSystem(&System(), -200), true);

}  // namespace

int Input::touchCount() { return static_cast<int>(S().frameTouches.size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = S().frameTouches;
  if (index < 0 || index >= static_cast<int>(touches.size()))
    throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) + " out of range");
  return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().frameTouches; }

bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }

Vector2 Input::mousePosition() { return S().mousePosition; }
bool Input::mousePresent() { return S().mousePresent; }
// Only button 0 exists, driven by finger 0; other buttons read as false.
bool Input::GetMouseButton(int button) { return button == 0 && S().primaryHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().primaryDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().primaryUp; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetKey(KeyCode key) { return S().held[KeyIndex(key)] && KeyIndex(key) != 0; }
bool Input::GetKeyDown(KeyCode key) { return S().downEdge[KeyIndex(key)] && KeyIndex(key) != 0; }
bool Input::GetKeyUp(KeyCode key) { return S().upEdge[KeyIndex(key)] && KeyIndex(key) != 0; }
const std::string& Input::inputString() { return S().text; }
bool Input::textInputActive() { return S().textInputActive; }
void Input::SetTextInputActive(bool active) { S().textInputActive = active; }

void Input::FeedPointerDown(int id, Vector2 position) { S().queue.emplace_back(RawKind::Down, id, position); }
void Input::FeedPointerMove(int id, Vector2 position) { S().queue.emplace_back(RawKind::Move, id, position); }
void Input::FeedPointerUp(int id, Vector2 position) { S().queue.emplace_back(RawKind::Up, id, position); }
void Input::FeedPointerCancel(int id) { S().queue.emplace_back(RawKind::Cancel, id); }
void Input::FeedMouseMove(Vector2 position) { S().queue.emplace_back(RawKind::Hover, 0, position); }
void Input::FeedScroll(Vector2 delta) { S().queue.emplace_back(RawKind::Scroll, 0, delta); }

void Input::FeedKey(KeyCode key, bool down) {
  RawEvent e(RawKind::Key);
  e.key = key;
  e.down = down;
  S().queue.push_back(std::move(e));
}

void Input::FeedText(std::string_view utf8) {
  RawEvent e(RawKind::Text);
  e.text = std::string(utf8);
  S().queue.push_back(std::move(e));
}

// Each call makes one frame. Down, Up, Down of one finger fed together begin a touch in the first
// frame, end it in the second and begin a new one in the third.
void Input::BeginFrame() {
  InputState& s = S();
  // Ended touches were visible for one frame and go now. This must come before the queue is
  // applied, or a waiting press of the same finger would still find the old touch.
  std::erase_if(s.touches, [](const TouchState& t) { return Ended(t.touch); });
  for (auto& t : s.touches) {
    t.lastFramePosition = t.touch.position;
    // Survivors start as stationary and become Moved below if their position changed.
    t.touch.phase = TouchPhase::Stationary;
    t.changedThisFrame = false;
  }
  s.downEdge.fill(false);
  s.upEdge.fill(false);
  s.text.clear();
  s.scroll = {};

  std::vector<RawEvent> queue;
  // Taking the queue out first lets waiting events be put back for the next frame without this
  // loop meeting them again.
  queue.swap(s.queue);
  std::set<int> waitingPointers;
  std::set<std::size_t> waitingKeys;
  for (auto& e : queue) {
    bool applied = true;
    switch (e.kind) {
      case RawKind::Down:
      case RawKind::Move:
      case RawKind::Up:
      case RawKind::Cancel:
        // Events of one pointer keep their order: once one waits, the rest wait behind it.
        applied = !waitingPointers.contains(e.id) && ApplyPointer(e);
        if (!applied) waitingPointers.insert(e.id);
        break;
      case RawKind::Key:
        // Works as for pointers, but per key: a down and up fed together give the down edge now
        // and the up edge next frame.
        applied = !waitingKeys.contains(KeyIndex(e.key)) && ApplyKey(e);
        if (!applied) waitingKeys.insert(KeyIndex(e.key));
        break;
      case RawKind::Hover:
        s.mousePosition = e.position;
        s.mousePresent = true;
        break;
      case RawKind::Scroll:
        // Several scroll events in one frame add up.
        s.scroll += e.position;
        break;
      case RawKind::Text:
        s.text += e.text;
        break;
    }
    if (!applied) s.queue.push_back(std::move(e));
  }

  s.frameTouches.clear();
  // Cleared first, so that the flags stay false when finger 0 isn't among the touches.
  s.primaryHeld = false;
  s.primaryDown = s.primaryUp = false;
  for (auto& t : s.touches) {
    // Compared once the whole queue is applied, so moves from 10 to 14 to 20 in one frame give a
    // single delta of 10.
    if (t.touch.phase == TouchPhase::Stationary && t.touch.position != t.lastFramePosition)
      t.touch.phase = TouchPhase::Moved;
    t.touch.deltaPosition = t.touch.phase == TouchPhase::Began ? Vector2{} : t.touch.position - t.lastFramePosition;
    s.frameTouches.push_back(t.touch);
    // Finger 0 doubles as the primary mouse button, and its position overrides any hover from this
    // frame. In its last frame primaryUp is true and primaryHeld already false.
    if (t.touch.fingerId == 0) {
      s.mousePosition = t.touch.position;
      s.primaryHeld = !Ended(t.touch);
      s.primaryDown = t.touch.phase == TouchPhase::Began;
      s.primaryUp = Ended(t.touch);
    }
  }
}

// Also drops queued events, turns multi-touch back on and text input off.
void Input::Reset() { S() = InputState{}; }

}  // namespace engine
