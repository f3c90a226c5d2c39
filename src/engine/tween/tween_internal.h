#pragma once
// Inside the tween layer: what a tween moves (a Body) and how shortcuts make tweens. Game code uses
// tween.h only.

#include <functional>
#include <memory>
#include <utility>

#include "engine/guard.h"
#include "engine/math/math.h"
#include "engine/object.h"
#include "engine/tween/tween.h"

namespace engine::tweening {

class Body {
 public:
  virtual ~Body() = default;
  // Reads the start value: the tween starts now (after its delay).
  virtual void Begin(bool relative) = 0;
  // Writes the value at eased fraction `f` plus `increments` whole changes (incremental loops). False
  // when what it writes is gone; the tween then dies quietly.
  virtual bool Apply(float f, float increments) = 0;
  // From(): the present value becomes the end, the given one the start, written at once.
  virtual void MakeFrom(bool /*relative*/) {}
};

// Makes a tween of `body`, with `target` as its target when given.
Tween Create(std::unique_ptr<Body> body, float duration, const Object* target);

// Lerp helpers for every value type a getter-setter tween moves.
template <class T>
T Offset(const T& start, const T& change, float f) {
  return start + change * f;
}
inline Rect Offset(const Rect& start, const Rect& change, float f) {
  return {start.x + change.x * f, start.y + change.y * f, start.width + change.width * f,
          start.height + change.height * f};
}
template <class T>
T Difference(const T& a, const T& b) {
  return a - b;
}
inline Rect Difference(const Rect& a, const Rect& b) {
  return {a.x - b.x, a.y - b.y, a.width - b.width, a.height - b.height};
}

// A value read and written through functions. A throwing getter or setter is logged and ends the tween.
template <class T>
class ValueBody final : public Body {
 public:
  ValueBody(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  void Begin(bool relative) override {
    if (from_) return;
    T now{};
    if (!Guarded("Tween", "Getter", [&] { now = getter_(); })) {
      failed_ = true;
      return;
    }
    start_ = now;
    change_ = relative ? end_ : Difference(end_, start_);
  }
  bool Apply(float f, float increments) override {
    if (failed_) return false;
    T value = Offset(start_, change_, f + increments);
    return Guarded("Tween", "Setter", [&] { setter_(value); });
  }
  void MakeFrom(bool relative) override {
    T now{};
    if (!Guarded("Tween", "Getter", [&] { now = getter_(); })) {
      failed_ = true;
      return;
    }
    start_ = relative ? Offset(now, end_, 1.0f) : end_;
    change_ = Difference(now, start_);
    from_ = true;
    if (!Guarded("Tween", "Setter", [&] { setter_(start_); })) failed_ = true;
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T end_;
  T start_{};
  T change_{};
  bool from_ = false;
  bool failed_ = false;
};

template <class T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T to, float duration, const Object* target) {
  return Create(std::make_unique<ValueBody<T>>(std::move(getter), std::move(setter), to), duration, target);
}

}  // namespace engine::tweening
