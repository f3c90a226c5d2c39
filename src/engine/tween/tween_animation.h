#pragma once
// Tweens declared in templates. TweenAnimation plays one tween of its node (or of a component of its
// node, for the UI kinds) as the layout describes it:
//
//   {"type": "TweenAnimation", "animation": "LocalMove", "to": [0, 20, 0], "duration": 1,
//    "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "relative": true, "unscaled": true}
//
// Kinds: "Move", "LocalMove", "Scale", "Rotate", "LocalRotate" (with "rotateMode": "Fast" or
// "FastBeyond360"), "LocalAxisRotate" ("axis", "to" the angle), "PunchPosition", "PunchRotation",
// "PunchScale" ("vibrato", "elasticity"), and the UI kinds ui_tweens.cpp adds. Other fields: "delay",
// "id", "from", "autoPlay" (true: plays when first enabled). The tween pauses while the component is
// disabled and dies with it.
//
// TweenPath moves its node through waypoints when played (autoPlay false by default):
//
//   {"type": "TweenPath", "waypoints": [[0, 0, 5], [3, 0, 10]], "duration": 4, "pathType": "CatmullRom",
//    "local": true, "relative": true, "ease": "Linear", "loops": -1, "loopType": "Restart"}

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"

namespace engine {

// Settings shared by both components.
struct TweenOptions {
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool unscaled = false;
  bool autoPlay = true;
  std::string id;

  // Applies delay, ease, loops, clock, id and relativity to a new tween.
  void ApplyTo(Tween& tween) const;
};

class TweenAnimation : public Component, public Describable {
 public:
  // Makes the tween of a kind for a component; null handle when the node lacks what the kind moves.
  using Factory = std::function<Tween(TweenAnimation&)>;
  static void RegisterKind(std::string_view name, Factory factory);

  std::string animation = "LocalMove";
  Json to = Json::array({0, 0, 0});
  TweenOptions options;
  RotateMode rotateMode = RotateMode::Fast;
  Vector3 axis = Vector3::up;
  int vibrato = 10;
  float elasticity = 1.0f;
  bool from = false;

  // Starts the tween (again, from the present value, if it had ended); resumes it when paused.
  void Play();
  void Pause();
  void Restart();
  void Kill();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  Tween tween() const { return tween_; }

  // The "to" field as a number or a vector (a number fills every axis).
  float ToFloat() const;
  Vector3 ToVector3() const;
  Vector4 ToVector4() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  void Create();
  Tween tween_;
  bool autoPlayed_ = false;
};

class TweenPath : public Component, public Describable {
 public:
  TweenPath() { options.autoPlay = false; }

  std::vector<Vector3> waypoints;
  PathType pathType = PathType::Linear;
  bool local = true;
  TweenOptions options;

  void Play();
  void Pause();
  void Restart();
  void Kill();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  Tween tween() const { return tween_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  Tween tween_;
  bool autoPlayed_ = false;
};

}  // namespace engine
