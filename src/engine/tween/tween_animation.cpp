/*
 * Turns template fields into running tweens for two components: one looks up a factory by
 * animation name, the other sends its node through waypoints. Each reads its own fields plus a
 * shared set of options, and the options are applied right after the tween is made. From then on a
 * component holds a weak handle, which goes dead when the tween completes or is killed. Play and
 * Restart test that handle to choose between steering the live tween and building a new one.
 * Enabling starts or resumes the tween, disabling pauses it and destruction kills it.
 */
#include "engine/tween/tween_animation.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"

namespace engine {
namespace {

std::map<std::string, TweenAnimation::Factory, std::less<>>& Kinds();

// The factories read the component's fields when they are called, so a later change to a field
// shows up in the next tween made, not in the running one.
void AddNodeKinds(std::map<std::string, TweenAnimation::Factory, std::less<>>& kinds) {
  kinds["Move"] = [](TweenAnimation& a) { return Tween::Move(a.node(), a.ToVector3(), a.options.duration); };
  kinds["LocalMove"] = [](TweenAnimation& a) { return Tween::LocalMove(a.node(), a.ToVector3(), a.options.duration); };
  kinds["Scale"] = [](TweenAnimation& a) { return Tween::Scale(a.node(), a.ToVector3(), a.options.duration); };
  kinds["Rotate"] = [](TweenAnimation& a) {
    return Tween::Rotate(a.node(), a.ToVector3(), a.options.duration, a.rotateMode);
  };
  kinds["LocalRotate"] = [](TweenAnimation& a) {
    return Tween::LocalRotate(a.node(), a.ToVector3(), a.options.duration, a.rotateMode);
  };
  // Here `to` is the angle in degrees and `axis` the direction, so a list in `to` gives just its
  // first number.
  kinds["LocalAxisRotate"] = [](TweenAnimation& a) {
    return Tween::LocalAxisRotate(a.node(), a.axis, a.ToFloat(), a.options.duration);
  };
  kinds["PunchPosition"] = [](TweenAnimation& a) {
    return Tween::PunchPosition(a.node(), a.ToVector3(), a.options.duration, a.vibrato, a.elasticity);
  };
  kinds["PunchRotation"] = [](TweenAnimation& a) {
    return Tween::PunchRotation(a.node(), a.ToVector3(), a.options.duration, a.vibrato, a.elasticity);
  };
  kinds["PunchScale"] = [](TweenAnimation& a) {
    return Tween::PunchScale(a.node(), a.ToVector3(), a.options.duration, a.vibrato, a.elasticity);
  };
}

// Built on first use, so kinds can be registered during static initialisation in whatever order
// that runs. The node kinds go in before the table is handed out, so a later registration under
// the same name replaces the built-in one.
std::map<std::string, TweenAnimation::Factory, std::less<>>& Kinds() {
  static std::map<std::string, TweenAnimation::Factory, std::less<>> kinds = [] {
    std::map<std::string, TweenAnimation::Factory, std::less<>> made;
    AddNodeKinds(made);
    return made;
  }();
  return kinds;
}

// Indexed by the LoopType value in both directions, so the order must match the enum: "Yoyo" is at
// 1 and LoopType::Yoyo is 1.
constexpr std::string_view kLoopNames[] = {"Restart", "Yoyo", "Incremental"};

// A value that isn't a string, or a name not in the list, leaves `out` as it was.
void ReadLoopType(const Json& j, LoopType& out) {
  const Json& field = fields::Field(j, "loopType");
  if (!field.is_string()) return;
  for (int i = 0; i < 3; ++i)
    if (field.get<std::string>() == kLoopNames[i]) out = static_cast<LoopType>(i);
}

void ReadEase(const Json& j, Ease& out) {
  const Json& field = fields::Field(j, "ease");
  if (!field.is_string()) return;
  if (!ParseEase(field.get<std::string>(), out)) Log::Warning("Tween: unknown ease \"" + field.get<std::string>() + "\"");
}

// The options both components share, after the type's own fields.
template <class T>
FieldList WithOptions(FieldList own) {
  // The options sit one level down, in `options`, so each field carries a pointer to a
  // TweenOptions member and goes through `self.options`. The member's type is deduced, which lets
  // one helper serve numbers and flags alike.
  auto option = [](std::string key, auto TweenOptions::*member) {
    return fields::Custom<T>(
        std::move(key),
        [member](T& self, const Json& j, const std::string& name, TemplateContext&) {
          fields::Read(j, name, self.options.*member);
        },
        [member](const T& self, const Node&) { return fields::ToJson(self.options.*member); });
  };
  // Ease and loop type are stored as names rather than enum numbers, and an empty id is written as
  // null.
  return fields::Join(own, {
      option("duration", &TweenOptions::duration),
      option("delay", &TweenOptions::delay),
      fields::Custom<T>(
          "ease", [](T& self, const Json& j, const std::string&, TemplateContext&) { ReadEase(j, self.options.ease); },
          [](const T& self, const Node&) -> Json { return std::string(EaseName(self.options.ease)); }),
      option("loops", &TweenOptions::loops),
      fields::Custom<T>(
          "loopType",
          [](T& self, const Json& j, const std::string&, TemplateContext&) { ReadLoopType(j, self.options.loopType); },
          [](const T& self, const Node&) -> Json {
            return std::string(kLoopNames[static_cast<int>(self.options.loopType)]);
          }),
      option("relative", &TweenOptions::relative),
      option("unscaled", &TweenOptions::unscaled),
      option("autoPlay", &TweenOptions::autoPlay),
      fields::Custom<T>(
          "id", [](T& self, const Json& j, const std::string& key, TemplateContext&) { fields::Read(j, key, self.options.id); },
          [](const T& self, const Node&) { return self.options.id.empty() ? Json() : Json(self.options.id); }),
  });
}

}  // namespace

void TweenOptions::ApplyTo(Tween& tween) const {
  tween.SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetUpdate(unscaled).SetRelative(relative);
  if (!id.empty()) tween.SetId(id);
}

// TweenAnimation

void TweenAnimation::RegisterKind(std::string_view name, Factory factory) {
  // Assigning through the index replaces an earlier factory of that name; tweens already made keep
  // running.
  Kinds()[std::string(name)] = std::move(factory);
}

// A list gives its first number, so [90, 5] reads as 90; anything without a leading number gives
// 0.
float TweenAnimation::ToFloat() const {
  if (to.is_number()) return to.get<float>();
  if (to.is_array() && !to.empty() && to[0].is_number()) return to[0].get<float>();
  return 0.0f;
}

Vector3 TweenAnimation::ToVector3() const {
  if (to.is_number()) {
    // One number means all three axes: a Scale with `to` 2 goes to (2, 2, 2).
    float v = to.get<float>();
    return {v, v, v};
  }
  return fields::ToVector3(to);
}

Vector4 TweenAnimation::ToVector4() const {
  Vector4 out;
  if (to.is_number()) {
    float v = to.get<float>();
    return {v, v, v, v};
  }
  // Entries that aren't numbers are skipped without shifting the rest: [1, "x", 3] sets components
  // 0 and 2. Entries past the fourth are ignored.
  if (to.is_array())
    for (std::size_t i = 0; i < 4 && i < to.size(); ++i)
      if (to[i].is_number()) out[static_cast<int>(i)] = to[i].get<float>();
  return out;
}

void TweenAnimation::Create() {
  auto& kinds = Kinds();
  auto it = kinds.find(animation);
  if (it == kinds.end()) {
    Log::Warning("TweenAnimation: unknown animation \"" + animation + "\" on '" + node().Path() + "'");
    return;
  }
  tween_ = it->second(*this);
  // A factory may return a dead handle, which leaves nothing to set up.
  if (!tween_) return;
  options.ApplyTo(tween_);
  // Must follow ApplyTo, because From needs the relative flag already set and moves the target at
  // once. With `to` 0, a node at scale 1 jumps to 0 and grows back to 1.
  if (from) tween_.From();
}

// A finished tween leaves a dead handle, so playing again builds a new one from where the node is
// now. A relative LocalMove by 3 from 0 ends at 3; played again, it ends at 6.
void TweenAnimation::Play() {
  if (tween_) {
    tween_.Play();
  } else {
    Create();
  }
}

void TweenAnimation::Pause() { tween_.Pause(); }

// A live tween goes back to its start value and waits out its delay again. After completion that
// start value is gone, and the new tween begins at the node's present state.
void TweenAnimation::Restart() {
  if (tween_) {
    tween_.Restart();
  } else {
    Create();
  }
}

void TweenAnimation::Kill() { tween_.Kill(); }

// Auto-play happens once per component. Later enables just resume a paused tween, so switching a
// node off and on doesn't replay a finished animation. The flag is set before Create, so an
// unknown animation name isn't tried again on the next enable.
void TweenAnimation::OnEnable() {
  if (!autoPlayed_ && options.autoPlay) {
    autoPlayed_ = true;
    Create();
  } else {
    tween_.Play();
  }
}

// Paused rather than killed, so that OnEnable can carry on from the same point.
void TweenAnimation::OnDisable() { tween_.Pause(); }

// The built-in kinds target the node, which may outlive this component, so the tween has to be
// ended here.
void TweenAnimation::OnDestroy() { tween_.Kill(); }

Json TweenAnimation::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// animation: a kind's name. to: a number or a list.
const FieldList& TweenAnimation::TemplateFields() {
  using A = TweenAnimation;
  // `to` stays as raw JSON because its shape depends on the kind; the factory converts it when the
  // tween is made. A value that is neither a number nor a list leaves the earlier one in place.
  static const FieldList list = WithOptions<A>({
      fields::Member("animation", &A::animation),
      fields::Custom<A>(
          "to",
          [](A& self, const Json& j, const std::string& key, TemplateContext&) {
            if (const Json& value = fields::Field(j, key); value.is_number() || value.is_array()) self.to = value;
          },
          [](const A& self, const Node&) { return self.to; }),
  });
  // For `rotateMode`, a string other than "FastBeyond360" reads as Fast.
  static const FieldList all = fields::Join(list, {
      fields::Custom<A>(
          "rotateMode",
          [](A& self, const Json& j, const std::string& key, TemplateContext&) {
            if (const Json& mode = fields::Field(j, key); mode.is_string())
              self.rotateMode = mode.get<std::string>() == "FastBeyond360" ? RotateMode::FastBeyond360 : RotateMode::Fast;
          },
          [](const A& self, const Node&) -> Json { return self.rotateMode == RotateMode::Fast ? "Fast" : "FastBeyond360"; }),
      fields::Member("axis", &A::axis),
      fields::Member("vibrato", &A::vibrato),
      fields::Member("elasticity", &A::elasticity),
      fields::Member("from", &A::from),
  });
  return all;
}

HALVIK_COMPONENT(TweenAnimation, TweenAnimation::TemplateFields());

// TweenPath

void TweenPath::Play() {
  if (tween_) {
    tween_.Play();
    return;
  }
  // The waypoints are passed by value, so the component keeps its own list for the next run. With
  // `relative` set they are offsets: from (1, 0, 0), the waypoint (0, 2, 0) leads to (1, 2, 0).
  tween_ = local ? Tween::LocalPath(node(), waypoints, options.duration, pathType)
                 : Tween::Path(node(), waypoints, options.duration, pathType);
  options.ApplyTo(tween_);
}

void TweenPath::Pause() { tween_.Pause(); }

void TweenPath::Restart() {
  if (tween_) {
    tween_.Restart();
  } else {
    // The handle is dead here, so Play builds a new path tween from the node's present position.
    Play();
  }
}

void TweenPath::Kill() { tween_.Kill(); }

// The same once-only auto-play as in TweenAnimation: later enables resume a paused path but don't
// start a finished one again.
void TweenPath::OnEnable() {
  if (!autoPlayed_ && options.autoPlay) {
    autoPlayed_ = true;
    Play();
  } else {
    tween_.Play();
  }
}

void TweenPath::OnDisable() { tween_.Pause(); }

void TweenPath::OnDestroy() { tween_.Kill(); }

Json TweenPath::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

const FieldList& TweenPath::TemplateFields() {
  // A `pathType` string other than "CatmullRom" reads as Linear.
  static const FieldList list = WithOptions<TweenPath>({
      fields::Custom<TweenPath>(
          "waypoints",
          [](TweenPath& self, const Json& j, const std::string& key, TemplateContext&) {
            if (const Json& points = fields::Field(j, key); points.is_array()) {
              // The list read replaces the old one instead of adding to it, so an empty array
              // leaves no waypoints, while a value that isn't an array changes nothing.
              self.waypoints.clear();
              for (const Json& p : points) self.waypoints.push_back(fields::ToVector3(p));
            }
          },
          [](const TweenPath& self, const Node&) {
            Json points = Json::array();
            for (const Vector3& w : self.waypoints) points.push_back(fields::ToJson(w));
            return points;
          }),
      fields::Custom<TweenPath>(
          "pathType",
          [](TweenPath& self, const Json& j, const std::string& key, TemplateContext&) {
            if (const Json& type = fields::Field(j, key); type.is_string())
              self.pathType = type.get<std::string>() == "CatmullRom" ? PathType::CatmullRom : PathType::Linear;
          },
          [](const TweenPath& self, const Node&) -> Json {
            return self.pathType == PathType::Linear ? "Linear" : "CatmullRom";
          }),
      fields::Member("local", &TweenPath::local),
  });
  return list;
}

HALVIK_COMPONENT(TweenPath, TweenPath::TemplateFields());

}  // namespace engine
