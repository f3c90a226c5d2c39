#pragma once
// Tweens: values that move over time toward an end value, stepped once per frame at the engine's animate
// point (after delayed calls and routines, before the after-every-frame steps).
//
//   Tween::LocalMoveY(node, 0.3f, 0.5f).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   Tween::Sequence().Append(Tween::Scale(node, 1, 0.3f)).AppendInterval(1).AppendCallback(done);
//   Tween::Kill(node);
//
// Rules every tween follows:
// - A tween made during a frame first moves in the next frame; its start value is read when it starts,
//   after its delay. Scaled tweens run on Time::delta() (stopped at time scale 0), unscaled ones
//   (SetUpdate(true)) on Time::unscaledDelta(); the delay counts on the same clock.
// - The default ease is OutQuad (kDefaultEase); sequences run linearly unless given an ease.
// - Each tween has a target: the node or component it moves (set by the shortcuts) or one given with
//   SetTarget. Kill, Complete, Pause and Play by target touch only the tweens of that very object, so the
//   tweens of one component leave another's on the same node alone. A tween whose target is destroyed
//   (or about to be, at the end of this frame) is killed without calling its completion.
// - A Tween is a weak handle: once its tween has completed or was killed, every call on it does nothing.
// - Completion and update callbacks run guarded: a throw is logged and the frame goes on.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Node;
class Object;
class AudioSource;
class Sequence;
namespace ui {
class Rect;
class CanvasGroup;
class Graphic;
class Image;
class RawImage;
}  // namespace ui

enum class LoopType : std::uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop adds the change once more
};

enum class RotateMode : std::uint8_t {
  Fast,           // the shortest way to the end rotation (never more than 180 degrees)
  FastBeyond360,  // Euler angles interpolated as given, so (0, 0, 360) turns a whole circle
};

enum class PathType : std::uint8_t { Linear, CatmullRom };

namespace detail {
template <class T>
using TweenValue = std::conditional_t<std::is_arithmetic_v<std::decay_t<T>>, float, std::decay_t<T>>;
}  // namespace detail

class Tween {
 public:
  Tween() = default;

  // Nodes. World or local position, one axis or all three.
  static Tween Move(Node& node, Vector3 to, float duration);
  static Tween MoveX(Node& node, float to, float duration);
  static Tween MoveY(Node& node, float to, float duration);
  static Tween MoveZ(Node& node, float to, float duration);
  static Tween LocalMove(Node& node, Vector3 to, float duration);
  static Tween LocalMoveX(Node& node, float to, float duration);
  static Tween LocalMoveY(Node& node, float to, float duration);
  static Tween LocalMoveZ(Node& node, float to, float duration);
  static Tween Scale(Node& node, Vector3 to, float duration);
  static Tween Scale(Node& node, float to, float duration);
  // Rotations to Euler angles (degrees). Relative Euler rotations always add the angles as given, so
  // SetRelative() on (0, 360, 0) turns once around in either mode.
  static Tween Rotate(Node& node, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween Rotate(Node& node, Quaternion to, float duration);
  static Tween LocalRotate(Node& node, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Node& node, Quaternion to, float duration);
  // Turns by `angle` degrees about `axis` in the node's own space, from where it is when it starts.
  static Tween LocalAxisRotate(Node& node, Vector3 axis, float angle, float duration);
  // A push that swings back to where it started: `vibrato` swings per second, `elasticity` (0..1) how
  // far each swing goes past the start on the other side. Local position, local Euler angles, scale.
  static Tween PunchPosition(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchRotation(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchScale(Node& node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  // Random jolts of the local position within `strength`, `vibrato` per second, each turning at most
  // `randomness` degrees away from the reverse of the last; with fadeOut they shrink to nothing. The
  // directions come from the shared Random stream.
  static Tween ShakePosition(Node& node, float duration, Vector3 strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static Tween ShakePosition(Node& node, float duration, float strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  // Through the waypoints from where the node is when it starts, at an even speed along the path.
  // Relative waypoints are offsets from that start.
  static Tween Path(Node& node, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear);
  static Tween LocalPath(Node& node, std::vector<Vector3> waypoints, float duration,
                         PathType type = PathType::Linear);

  // Any value through a getter and a setter: float (integers count as float), Vector2, Vector3, Vector4,
  // Color or Rect. No target unless SetTarget gives one.
  template <class G, class S, class T>
  static Tween To(G getter, S setter, T to, float duration);

  // Runs `fn` after `delay` seconds (scaled time unless SetUpdate(true)).
  static Tween DelayedCall(float delay, std::function<void()> fn);
  static engine::Sequence Sequence();

  // Audio (defined with the audio source).
  static Tween Fade(AudioSource& source, float to, float duration);
  // UI (ui_tweens.h): alpha of a canvas group or a graphic, graphic colour, image fill, anchored
  // position, size and the UV rectangle of a raw image.
  static Tween Fade(ui::CanvasGroup& group, float to, float duration);
  static Tween Fade(ui::Graphic& graphic, float to, float duration);
  static Tween ToColor(ui::Graphic& graphic, engine::Color to, float duration);
  static Tween FillAmount(ui::Image& image, float to, float duration);
  static Tween AnchorPos(ui::Rect& rect, Vector2 to, float duration);
  static Tween AnchorPosX(ui::Rect& rect, float to, float duration);
  static Tween AnchorPosY(ui::Rect& rect, float to, float duration);
  static Tween SizeDelta(ui::Rect& rect, Vector2 to, float duration);
  static Tween UvRect(ui::RawImage& image, engine::Rect to, float duration);

  // Settings; each does nothing on a dead handle.
  Tween& SetEase(Ease ease);
  // Back eases: the overshoot; elastic eases: the amplitude and the period.
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  Tween& SetDelay(float seconds);
  // loops < 0: forever. Complete() has no effect on an endless tween.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(bool unscaled);
  Tween& SetId(std::string id);
  Tween& SetTarget(const Object& target);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Runs from the given value to the present one; the target jumps to the given value at once. For
  // moves, scales and getter-setter tweens (UI and audio included); call it after SetRelative.
  Tween& From();
  Tween& OnComplete(std::function<void()> fn);
  // After every step that moved the value.
  Tween& OnUpdate(std::function<void()> fn);

  // Control.
  void Kill(bool complete = false);
  // Jumps to the end, calls the completion and ends the tween (not for endless ones).
  void Complete();
  void Pause();
  void Play();
  // Back to the start value, delay included, and playing.
  void Restart();

  bool IsActive() const;
  bool IsPlaying() const;  // active, not paused and past its delay
  float Duration(bool includeLoops = true) const;  // -1 for endless with includeLoops
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }
  friend bool operator==(const Tween& a, const Tween& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }

  // By target or id; each returns how many tweens it touched. Tweens inside sequences are reached
  // through their sequence only.
  static int Kill(const Object& target, bool complete = false);
  static int KillById(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const Object& target);
  static int CompleteById(std::string_view id);
  static int Pause(const Object& target);
  static int Play(const Object& target);
  static int PauseById(std::string_view id);
  static int PlayById(std::string_view id);
  static bool IsTweening(const Object& target);
  static int ActiveCount();

  // Internal: a handle on a tween slot.
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }

 protected:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// A timeline of tweens and callbacks that plays as one tween. Tweens put into a sequence stop moving on
// their own; the sequence moves them.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(const Tween& tween) : Tween(tween) {}

  // At the current end of the sequence.
  Sequence& Append(Tween tween);
  // At the same start as the tween appended or inserted last.
  Sequence& Join(Tween tween);
  Sequence& Insert(float at, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

  Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  // Incremental loops run as restarts in a sequence.
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetUpdate(bool unscaled) { Tween::SetUpdate(unscaled); return *this; }
  Sequence& SetId(std::string id) { Tween::SetId(std::move(id)); return *this; }
  Sequence& SetTarget(const Object& target) { Tween::SetTarget(target); return *this; }
  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
  Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
};

namespace detail {
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, float duration);
}  // namespace detail

template <class G, class S, class T>
Tween Tween::To(G getter, S setter, T to, float duration) {
  using V = detail::TweenValue<T>;
  return detail::MakeValueTween<V>(std::function<V()>(std::move(getter)), std::function<void(V)>(std::move(setter)),
                                   static_cast<V>(to), duration);
}

}  // namespace engine
