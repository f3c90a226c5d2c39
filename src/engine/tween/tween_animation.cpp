#include "engine/tween/tween_animation.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"
#include "engine/node.h"

namespace engine {
namespace {

std::map<std::string, TweenAnimation::Factory, std::less<>>& Kinds();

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

std::map<std::string, TweenAnimation::Factory, std::less<>>& Kinds() {
  static std::map<std::string, TweenAnimation::Factory, std::less<>> kinds = [] {
    std::map<std::string, TweenAnimation::Factory, std::less<>> made;
    AddNodeKinds(made);
    return made;
  }();
  return kinds;
}

constexpr std::string_view kLoopNames[] = {"Restart", "Yoyo", "Incremental"};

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

Json VectorJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

void TweenOptions::Read(const Json& j) {
  fields::Read(j, "duration", duration);
  fields::Read(j, "delay", delay);
  ReadEase(j, ease);
  fields::Read(j, "loops", loops);
  ReadLoopType(j, loopType);
  fields::Read(j, "relative", relative);
  fields::Read(j, "unscaled", unscaled);
  fields::Read(j, "autoPlay", autoPlay);
  fields::Read(j, "id", id);
}

void TweenOptions::Write(Json& j) const {
  j["duration"] = duration;
  j["delay"] = delay;
  j["ease"] = std::string(EaseName(ease));
  j["loops"] = loops;
  j["loopType"] = std::string(kLoopNames[static_cast<int>(loopType)]);
  j["relative"] = relative;
  j["unscaled"] = unscaled;
  j["autoPlay"] = autoPlay;
  if (!id.empty()) j["id"] = id;
}

void TweenOptions::ApplyTo(Tween& tween) const {
  tween.SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetUpdate(unscaled).SetRelative(relative);
  if (!id.empty()) tween.SetId(id);
}

// TweenAnimation

void TweenAnimation::RegisterKind(std::string_view name, Factory factory) {
  Kinds()[std::string(name)] = std::move(factory);
}

float TweenAnimation::ToFloat() const {
  if (to.is_number()) return to.get<float>();
  if (to.is_array() && !to.empty() && to[0].is_number()) return to[0].get<float>();
  return 0.0f;
}

Vector3 TweenAnimation::ToVector3() const {
  if (to.is_number()) {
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
  if (!tween_) return;
  options.ApplyTo(tween_);
  if (from) tween_.From();
}

void TweenAnimation::Play() {
  if (tween_) {
    tween_.Play();
  } else {
    Create();
  }
}

void TweenAnimation::Pause() { tween_.Pause(); }

void TweenAnimation::Restart() {
  if (tween_) {
    tween_.Restart();
  } else {
    Create();
  }
}

void TweenAnimation::Kill() { tween_.Kill(); }

void TweenAnimation::OnEnable() {
  if (!autoPlayed_ && options.autoPlay) {
    autoPlayed_ = true;
    Create();
  } else {
    tween_.Play();
  }
}

void TweenAnimation::OnDisable() { tween_.Pause(); }

void TweenAnimation::OnDestroy() { tween_.Kill(); }

Json TweenAnimation::Describe(const Node&) const {
  Json j = Json::object();
  j["animation"] = animation;
  j["to"] = to;
  options.Write(j);
  j["rotateMode"] = rotateMode == RotateMode::Fast ? "Fast" : "FastBeyond360";
  j["axis"] = VectorJson(axis);
  j["vibrato"] = vibrato;
  j["elasticity"] = elasticity;
  j["from"] = from;
  return j;
}

void TweenAnimation::ReadFields(TweenAnimation& self, const Json& j, TemplateContext&) {
  fields::Read(j, "animation", self.animation);
  if (const Json& to = fields::Field(j, "to"); to.is_number() || to.is_array()) self.to = to;
  self.options.Read(j);
  if (const Json& mode = fields::Field(j, "rotateMode"); mode.is_string())
    self.rotateMode = mode.get<std::string>() == "FastBeyond360" ? RotateMode::FastBeyond360 : RotateMode::Fast;
  fields::Read(j, "axis", self.axis);
  fields::Read(j, "vibrato", self.vibrato);
  fields::Read(j, "elasticity", self.elasticity);
  fields::Read(j, "from", self.from);
}

HALVIK_COMPONENT(TweenAnimation, &TweenAnimation::ReadFields);

// TweenPath

void TweenPath::Play() {
  if (tween_) {
    tween_.Play();
    return;
  }
  tween_ = local ? Tween::LocalPath(node(), waypoints, options.duration, pathType)
                 : Tween::Path(node(), waypoints, options.duration, pathType);
  options.ApplyTo(tween_);
}

void TweenPath::Pause() { tween_.Pause(); }

void TweenPath::Restart() {
  if (tween_) {
    tween_.Restart();
  } else {
    Play();
  }
}

void TweenPath::Kill() { tween_.Kill(); }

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

Json TweenPath::Describe(const Node&) const {
  Json j = Json::object();
  Json points = Json::array();
  for (const Vector3& w : waypoints) points.push_back(VectorJson(w));
  j["waypoints"] = std::move(points);
  j["pathType"] = pathType == PathType::Linear ? "Linear" : "CatmullRom";
  j["local"] = local;
  options.Write(j);
  return j;
}

void TweenPath::ReadFields(TweenPath& self, const Json& j, TemplateContext&) {
  if (const Json& points = fields::Field(j, "waypoints"); points.is_array()) {
    self.waypoints.clear();
    for (const Json& p : points) self.waypoints.push_back(fields::ToVector3(p));
  }
  if (const Json& type = fields::Field(j, "pathType"); type.is_string())
    self.pathType = type.get<std::string>() == "CatmullRom" ? PathType::CatmullRom : PathType::Linear;
  fields::Read(j, "local", self.local);
  self.options.Read(j);
}

HALVIK_COMPONENT(TweenPath, &TweenPath::ReadFields);

}  // namespace engine
