// Tween shortcuts on nodes: moves, scales, rotations, punches, shakes and paths.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {
namespace {

using tweening::Body;

// The cases Read and Write switch on; a new property needs a branch in both, or its tween would
// read zeros and write nothing.
enum class Property { Position, LocalPosition, LocalScale };
// One bit per axis: 1 is x, 2 is y and 4 is z, so 7 means the whole vector.
constexpr unsigned kAllAxes = 7;

Vector3 Read(const Node& node, Property property) {
  switch (property) {
    case Property::Position: return node.position();
    case Property::LocalPosition: return node.localPosition();
    case Property::LocalScale: return node.localScale();
  }
  return {};
}

void Write(Node& node, Property property, const Vector3& value) {
  switch (property) {
    case Property::Position: node.SetPosition(value); break;
    case Property::LocalPosition: node.SetLocalPosition(value); break;
    case Property::LocalScale: node.SetLocalScale(value); break;
  }
}

// A vector property of a node, all axes or some.
class VectorBody final : public Body {
 public:
  // `axes` is a mask of the bits above; components of `end` outside the mask are ignored when
  // absolute values are written.
  VectorBody(Node& node, Property property, Vector3 end, unsigned axes)
      : node_(&node), property_(property), end_(end), axes_(axes) {}

  void Begin(bool relative) override {
    // MakeFrom has already fixed both ends. Reading again here would take the value it wrote as
    // the start and keep a change measured from elsewhere.
    if (from_) return;
    Node* node = node_.get();
    if (!node) return;
    start_ = Read(*node, property_);
    // A relative end is itself the change. From 2 with an end of 5, a relative tween changes by 5
    // and stops at 7, an absolute one changes by 3 and stops at 5.
    change_ = relative ? end_ : end_ - start_;
  }
  bool Apply(float f, float increments) override {
    Node* node = node_.get();
    if (!node) return false;
    // Whole increments add to the fraction: with a change of 3, f = 0.5 and two increments, the
    // value is 7.5 past the start.
    Vector3 value = start_ + change_ * (f + increments);
    // Axes outside the mask take the value the node has now, not the one it had in Begin, so a
    // MoveX and a MoveY can run on one node without undoing each other.
    if (axes_ != kAllAxes) {
      Vector3 now = Read(*node, property_);
      for (int i = 0; i < 3; ++i)
        if (!(axes_ & (1u << i))) value[i] = now[i];
    }
    Write(*node, property_, value);
    return true;
  }
  void MakeFrom(bool relative) override {
    Node* node = node_.get();
    if (!node) return;
    Vector3 now = Read(*node, property_);
    start_ = relative ? now + end_ : end_;
    // Unmasked axes start where they are, which makes their change zero. With the node at (2, 3,
    // 4), a MoveX from 5 starts at (5, 3, 4) and changes by (-3, 0, 0).
    for (int i = 0; i < 3; ++i)
      if (!(axes_ & (1u << i))) start_[i] = now[i];
    change_ = now - start_;
    from_ = true;
    // Without this write the node would show its old value until the first Apply.
    Write(*node, property_, start_);
  }

 private:
  // Looked up afresh in each call; once it yields null, Apply returns false and the tween ends.
  Ref<Node> node_;
  Property property_;
  Vector3 end_;
  unsigned axes_;
  Vector3 start_;
  Vector3 change_;
  bool from_ = false;
};

Quaternion ReadRotation(const Node& node, bool local) { return local ? node.localRotation() : node.rotation(); }
void WriteRotation(Node& node, bool local, const Quaternion& q) {
  if (local) {
    node.SetLocalRotation(q);
  } else {
    node.SetRotation(q);
  }
}

// The shortest turn to an end rotation, as an angle about one axis (so overshooting eases and
// incremental loops keep turning about that axis).
class TurnBody final : public Body {
 public:
  TurnBody(Node& node, bool local, Quaternion end) : node_(&node), local_(local), end_(end) {}
  void Begin(bool relative) override {
    Node* node = node_.get();
    if (!node) return;
    start_ = ReadRotation(*node, local_);
    // A relative end multiplies on the right of the start, so it turns in the node's own frame
    // instead of the parent's.
    Quaternion end = relative ? start_ * end_ : end_;
    // Solves delta * start_ = end. Apply must therefore put its turn on the left of start_, or a
    // full turn would miss the end.
    Quaternion delta = end * Quaternion::Inverse(start_);
    delta.ToAngleAxis(angle_, axis_);
  }
  bool Apply(float f, float increments) override {
    Node* node = node_.get();
    if (!node) return false;
    // Scales the angle, not the quaternion: with a 90 degree turn, f = 0.5 and one increment give
    // 135 degrees about the same axis.
    WriteRotation(*node, local_, Quaternion::AngleAxis(angle_ * (f + increments), axis_) * start_);
    return true;
  }

 private:
  Ref<Node> node_;
  bool local_;
  Quaternion end_;
  Quaternion start_;
  float angle_ = 0.0f;
  Vector3 axis_ = Vector3::up;
};

// Euler angles moved as numbers, so a turn may pass 360 degrees.
class EulerBody final : public Body {
 public:
  EulerBody(Node& node, bool local, Vector3 end) : node_(&node), local_(local), end_(end) {}
  void Begin(bool relative) override {
    Node* node = node_.get();
    if (!node) return;
    start_ = ReadRotation(*node, local_).eulerAngles();
    // A plain difference of numbers, with no search for the short way: from a read angle of 350 to
    // an absolute 10 the node turns back through 340 degrees.
    change_ = relative ? end_ : end_ - start_;
  }
  bool Apply(float f, float increments) override {
    Node* node = node_.get();
    if (!node) return false;
    // The rotation is rebuilt from the summed angles in each call. Going from 0 to 720, f = 0.25
    // stands at 180 and f = 0.5 at 360, so both turns are really made.
    WriteRotation(*node, local_, Quaternion::Euler(start_ + change_ * (f + increments)));
    return true;
  }

 private:
  Ref<Node> node_;
  bool local_;
  Vector3 end_;
  Vector3 start_;
  Vector3 change_;
};

// Turns the node about an axis of its own frame, starting from its local rotation. The angle is
// added to the start in any case, so Begin has no use for the relative flag.
class AxisTurnBody final : public Body {
 public:
  AxisTurnBody(Node& node, Vector3 axis, float angle) : node_(&node), axis_(axis), angle_(angle) {}
  void Begin(bool) override {
    if (Node* node = node_.get()) start_ = node->localRotation();
  }
  bool Apply(float f, float increments) override {
    Node* node = node_.get();
    if (!node) return false;
    // The turn is on the right of start_, which is what makes axis_ local to the node; on the left
    // it would be an axis of the parent.
    node->SetLocalRotation(start_ * Quaternion::AngleAxis(angle_ * (f + increments), axis_));
    return true;
  }

 private:
  Ref<Node> node_;
  Vector3 axis_;
  float angle_;
  Quaternion start_;
};

enum class PunchKind { Position, Rotation, Scale };

// Swings of `punch` that shrink to nothing: `lobes` half-swings, those on the far side scaled by the
// elasticity.
class PunchBody final : public Body {
 public:
  PunchBody(Node& node, PunchKind kind, Vector3 punch, float duration, int vibrato, float elasticity)
      : node_(&node), kind_(kind), punch_(punch), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
    // Vibrato counts half-swings per second: 10 over 0.5 seconds gives 5 lobes. The outer max
    // leaves one lobe when a short duration rounds to none, as 10 over 0.04 seconds would.
    lobes_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 1)) * duration)));
  }
  void Begin(bool) override {
    Node* node = node_.get();
    if (!node) return;
    // Rotation punches store the position here too, but Apply then uses only startRotation_.
    startVector_ = kind_ == PunchKind::Scale ? node->localScale() : node->localPosition();
    startRotation_ = node->localRotation();
  }
  // Increments are ignored, so an incremental loop repeats the same punch about the same start.
  bool Apply(float f, float) override {
    Node* node = node_.get();
    if (!node) return false;
    // Easing past the ends must not carry the swing beyond its last lobe, where 1 - u would turn
    // negative.
    float u = std::clamp(f, 0.0f, 1.0f);
    // A whole number of half-waves, faded by 1 - u below, so the node is back at its start when u
    // reaches 1. With 5 lobes, u = 0.3 and elasticity 0.5, the sine is -1, elasticity makes it
    // -0.5, and the fade of 0.7 leaves -0.35 of the punch.
    float swing = std::sin(Mathf::PI * static_cast<float>(lobes_) * u);
    // Elasticity touches only the far side: at 0 the node never swings past its start, at 1 both
    // sides swing alike.
    if (swing < 0.0f) swing *= elasticity_;
    Vector3 offset = punch_ * ((1.0f - u) * swing);
    switch (kind_) {
      case PunchKind::Position: node->SetLocalPosition(startVector_ + offset); break;
      case PunchKind::Scale: node->SetLocalScale(startVector_ + offset); break;
      case PunchKind::Rotation: node->SetLocalRotation(startRotation_ * Quaternion::Euler(offset)); break;
    }
    return true;
  }

 private:
  Ref<Node> node_;
  PunchKind kind_;
  Vector3 punch_;
  float elasticity_;
  int lobes_ = 1;
  Vector3 startVector_;
  Quaternion startRotation_;
};

// Jolts through random offsets, drawn when the shake starts, ending back at the start.
class ShakeBody final : public Body {
 public:
  ShakeBody(Node& node, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut)
      : node_(&node), strength_(strength), randomness_(std::clamp(randomness, 0.0f, 180.0f)), fadeOut_(fadeOut) {
    // At least two jolts, one out and one back. 10 per second over 0.5 seconds gives 5: the list
    // then holds a zero, four random offsets and a closing zero, which makes 5 stretches.
    jolts_ = std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 1)) * duration)));
  }
  void Begin(bool) override {
    Node* node = node_.get();
    if (!node) return;
    start_ = node->localPosition();
    // Replaces the offsets of an earlier Begin, so a new start draws a new shake. The leading zero
    // makes the first jolt leave from the start position.
    points_.assign(1, Vector3::zero);
    Vector3 direction = Random::onUnitSphere();
    for (int i = 0; i < jolts_ - 1; ++i) {
      if (i > 0) {
        // Away from the last jolt, turned by up to `randomness` degrees about a random axis.
        Vector3 axis = Vector3::Cross(direction, Random::onUnitSphere()).normalized();
        float turn = Random::Range(-randomness_, randomness_);
        // A zero axis gives nothing to turn about, so the jolt then simply reverses.
        direction = axis == Vector3::zero ? -direction : Quaternion::AngleAxis(turn, axis) * -direction;
      }
      // With 5 jolts and fading, the sizes are 1, 0.8, 0.6 and 0.4 before the closing zero.
      float size = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(jolts_) : 1.0f;
      // Strength scales each axis by itself, so a zero component keeps the shake off that axis.
      points_.push_back(Vector3::Scale(direction, strength_) * size);
    }
    points_.push_back(Vector3::zero);
  }
  bool Apply(float f, float) override {
    Node* node = node_.get();
    if (!node) return false;
    // The list is empty until Begin has run, and size() - 2 below would then wrap to a huge index.
    if (points_.size() < 2) return true;
    float at = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(points_.size() - 1);
    // At f = 1 with six points, `at` is 5; the min pulls the index back to 4 and the fraction
    // becomes 1, so points_[i + 1] is still the last point.
    auto i = std::min(static_cast<std::size_t>(at), points_.size() - 2);
    node->SetLocalPosition(start_ + Vector3::LerpUnclamped(points_[i], points_[i + 1], at - static_cast<float>(i)));
    return true;
  }

 private:
  Ref<Node> node_;
  Vector3 strength_;
  float randomness_;
  bool fadeOut_;
  int jolts_;
  Vector3 start_;
  // Offsets from start_, not positions.
  std::vector<Vector3> points_;
};

// Along waypoints at an even speed: the path is sampled into a polyline with its running lengths.
class PathBody final : public Body {
 public:
  PathBody(Node& node, bool local, std::vector<Vector3> waypoints, PathType type)
      : node_(&node), local_(local), waypoints_(std::move(waypoints)), type_(type) {}

  // The path is built when the tween starts, not when it is made, because its first point is
  // wherever the node stands then.
  void Begin(bool relative) override {
    Node* node = node_.get();
    if (!node) return;
    Vector3 start = local_ ? node->localPosition() : node->position();
    std::vector<Vector3> points{start};
    // Relative waypoints all count from the start, not from one another: starting at x = 1,
    // waypoints at 3 and 5 become 4 and 6.
    for (const Vector3& w : waypoints_) points.push_back(relative ? start + w : w);
    samples_.clear();
    // Two points have no neighbours to bend towards, so they make a straight line whatever the
    // type.
    if (type_ == PathType::Linear || points.size() < 3) {
      samples_ = points;
    } else {
      constexpr int kSteps = 16;
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // The curve needs a point on either side of the segment. At the ends the path has none, so
        // the end point stands in for it.
        Vector3 p0 = points[i == 0 ? 0 : i - 1];
        Vector3 p1 = points[i];
        Vector3 p2 = points[i + 1];
        Vector3 p3 = points[std::min(i + 2, points.size() - 1)];
        // Samples t = 0 to 15/16 and leaves out t = 1, which is the next segment's first sample.
        // Four points give 3 * 16 samples, and the closing point added after the loop makes 49.
        for (int s = 0; s < kSteps; ++s) samples_.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / kSteps));
      }
      samples_.push_back(points.back());
    }
    // lengths_[i] is the distance along the polyline to samples_[i], so both lists must keep the
    // same size and these lengths never decrease.
    lengths_.assign(1, 0.0f);
    for (std::size_t i = 1; i < samples_.size(); ++i)
      lengths_.push_back(lengths_.back() + Vector3::Distance(samples_[i - 1], samples_[i]));
    // In an incremental loop each pass begins where the last one ended; on a closed path the shift
    // is zero.
    loopShift_ = samples_.back() - samples_.front();
  }

  bool Apply(float f, float increments) override {
    Node* node = node_.get();
    if (!node) return false;
    if (samples_.empty()) return true;
    // Clamping keeps an overshooting ease on the path, since there is nothing past its ends to
    // sample.
    Vector3 at = PointAt(std::clamp(f, 0.0f, 1.0f)) + loopShift_ * increments;
    if (local_) {
      node->SetLocalPosition(at);
    } else {
      node->SetPosition(at);
    }
    return true;
  }

 private:
  // Gives p1 at t = 0 and p2 at t = 1, so the curve passes through its waypoints; p0 and p3 only
  // shape the slope there.
  static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
  }
  // Turns a fraction of the length into a point. With lengths 0, 3 and 7, f = 0.5 wants 3.5: the
  // first greater length is at index 2, and the point lies (3.5 - 3) / 4 = 0.125 of the way from
  // sample 1 to sample 2.
  Vector3 PointAt(float f) const {
    float total = lengths_.back();
    // A path whose points all coincide has no length to divide up.
    if (samples_.size() == 1 || total <= 0.0f) return samples_.back();
    float wanted = f * total;
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), wanted);
    // At f = 1 no length is greater than the one wanted, so the last segment is taken and t comes
    // out as 1.
    std::size_t i = it == lengths_.end() ? lengths_.size() - 1 : static_cast<std::size_t>(it - lengths_.begin());
    i = std::clamp<std::size_t>(i, 1, samples_.size() - 1);
    float segment = lengths_[i] - lengths_[i - 1];
    // Repeated waypoints make segments of no length; taking their end avoids a division by zero.
    float t = segment > 0.0f ? (wanted - lengths_[i - 1]) / segment : 1.0f;
    return Vector3::LerpUnclamped(samples_[i - 1], samples_[i], t);
  }

  Ref<Node> node_;
  bool local_;
  std::vector<Vector3> waypoints_;
  PathType type_;
  std::vector<Vector3> samples_;
  std::vector<float> lengths_;
  Vector3 loopShift_;
};

// The node is also the tween's target; the body passes into the tween, which calls it from then
// on.
Tween MakeVector(Node& node, Property property, Vector3 to, unsigned axes, float duration) {
  return tweening::Create(std::make_unique<VectorBody>(node, property, to, axes), duration, &node);
}

Tween MakeRotation(Node& node, bool local, Vector3 euler, float duration, RotateMode mode) {
  // Relative rotations always add the angles, whatever the mode: a relative turn of 360 is a turn.
  class Rotation final : public Body {
   public:
    Rotation(Node& node, bool local, Vector3 euler, RotateMode mode)
        : euler_(node, local, euler), turn_(node, local, Quaternion::Euler(euler)), mode_(mode) {}
    void Begin(bool relative) override {
      // The choice waits for Begin because the relative flag arrives only there, after the tween
      // was made. Both bodies are therefore built up front.
      useEuler_ = relative || mode_ == RotateMode::FastBeyond360;
      if (useEuler_) {
        euler_.Begin(relative);
      } else {
        // Relative turns took the branch above, so this end is always absolute.
        turn_.Begin(false);
      }
    }
    bool Apply(float f, float increments) override {
      // Only the body that Begin started has a valid start value, so Apply must follow the same
      // choice.
      return useEuler_ ? euler_.Apply(f, increments) : turn_.Apply(f, increments);
    }

   private:
    EulerBody euler_;
    TurnBody turn_;
    RotateMode mode_;
    bool useEuler_ = false;
  };
  return tweening::Create(std::make_unique<Rotation>(node, local, euler, mode), duration, &node);
}

}  // namespace

Tween Tween::Move(Node& node, Vector3 to, float duration) {
  return MakeVector(node, Property::Position, to, kAllAxes, duration);
}
Tween Tween::MoveX(Node& node, float to, float duration) {
  // The zeros for y and z are never written: mask 1 selects x alone. MoveY and MoveZ use 2 and 4
  // the same way.
  return MakeVector(node, Property::Position, {to, 0, 0}, 1, duration);
}
Tween Tween::MoveY(Node& node, float to, float duration) {
  return MakeVector(node, Property::Position, {0, to, 0}, 2, duration);
}
Tween Tween::MoveZ(Node& node, float to, float duration) {
  return MakeVector(node, Property::Position, {0, 0, to}, 4, duration);
}
Tween Tween::LocalMove(Node& node, Vector3 to, float duration) {
  return MakeVector(node, Property::LocalPosition, to, kAllAxes, duration);
}
Tween Tween::LocalMoveX(Node& node, float to, float duration) {
  return MakeVector(node, Property::LocalPosition, {to, 0, 0}, 1, duration);
}
Tween Tween::LocalMoveY(Node& node, float to, float duration) {
  return MakeVector(node, Property::LocalPosition, {0, to, 0}, 2, duration);
}
Tween Tween::LocalMoveZ(Node& node, float to, float duration) {
  return MakeVector(node, Property::LocalPosition, {0, 0, to}, 4, duration);
}
Tween Tween::Scale(Node& node, Vector3 to, float duration) {
  return MakeVector(node, Property::LocalScale, to, kAllAxes, duration);
}
Tween Tween::Scale(Node& node, float to, float duration) {
  return MakeVector(node, Property::LocalScale, {to, to, to}, kAllAxes, duration);
}

Tween Tween::Rotate(Node& node, Vector3 euler, float duration, RotateMode mode) {
  return MakeRotation(node, false, euler, duration, mode);
}
// A quaternion carries no count of whole turns, so there is no mode to choose and TurnBody does
// the work directly.
Tween Tween::Rotate(Node& node, Quaternion to, float duration) {
  return tweening::Create(std::make_unique<TurnBody>(node, false, to), duration, &node);
}
Tween Tween::LocalRotate(Node& node, Vector3 euler, float duration, RotateMode mode) {
  return MakeRotation(node, true, euler, duration, mode);
}
Tween Tween::LocalRotate(Node& node, Quaternion to, float duration) {
  return tweening::Create(std::make_unique<TurnBody>(node, true, to), duration, &node);
}
Tween Tween::LocalAxisRotate(Node& node, Vector3 axis, float angle, float duration) {
  return tweening::Create(std::make_unique<AxisTurnBody>(node, axis, angle), duration, &node);
}

// Punches and shakes add to the node's local values, so a moving parent carries them along.
Tween Tween::PunchPosition(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
  return tweening::Create(std::make_unique<PunchBody>(node, PunchKind::Position, punch, duration, vibrato, elasticity),
                          duration, &node);
}
Tween Tween::PunchRotation(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
  return tweening::Create(std::make_unique<PunchBody>(node, PunchKind::Rotation, punch, duration, vibrato, elasticity),
                          duration, &node);
}
Tween Tween::PunchScale(Node& node, Vector3 punch, float duration, int vibrato, float elasticity) {
  return tweening::Create(std::make_unique<PunchBody>(node, PunchKind::Scale, punch, duration, vibrato, elasticity),
                          duration, &node);
}

Tween Tween::ShakePosition(Node& node, float duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut) {
  return tweening::Create(std::make_unique<ShakeBody>(node, duration, strength, vibrato, randomness, fadeOut),
                          duration, &node);
}
// Equal strength on all three axes, so the shake moves the node in depth as well.
Tween Tween::ShakePosition(Node& node, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
  return ShakePosition(node, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

// World waypoints; LocalPath passes true to read and write the position in the parent's space
// instead.
Tween Tween::Path(Node& node, std::vector<Vector3> waypoints, float duration, PathType type) {
  return tweening::Create(std::make_unique<PathBody>(node, false, std::move(waypoints), type), duration, &node);
}
Tween Tween::LocalPath(Node& node, std::vector<Vector3> waypoints, float duration, PathType type) {
  return tweening::Create(std::make_unique<PathBody>(node, true, std::move(waypoints), type), duration, &node);
}

}  // namespace engine
