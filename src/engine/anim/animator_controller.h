#pragma once
// Animator controllers, read from JSON (asset kind "animator"):
//
//   {"name": "Rider",
//    "parameters": [{"name": "SpeedValue", "type": "Float", "default": 0}, {"name": "Running", "type": "Bool"},
//                   {"name": "Shots", "type": "Int"}, {"name": "Die", "type": "Trigger"}],
//    "layers": [{"name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "drive",
//      "states": [
//        {"name": "drive", "length": 1, "loop": true, "speed": 1, "rootMotion": [0, 0, 0],
//         "rotations": [{"node": "Bip001/Spine", "keys": [[0, 0, 0, 0], [0.5, 8, 0, 0], [1, 0, 0, 0]]}],
//         "transitions": [{"to": "dead", "conditions": [{"parameter": "Die", "mode": "If"}],
//                          "hasExitTime": false, "exitTime": 0.9, "duration": 0.25, "fixedDuration": true,
//                          "offset": 0}]}],
//      "anyState": [ ...transitions... ]}]}
//
// State lengths are in seconds at speed 1. Condition modes: "If" and "IfNot" (bools and triggers),
// "Greater", "Less" (floats and ints), "Equals", "NotEqual" (ints), each with a "threshold". A transition
// to "Exit" goes to the layer's default state. Durations are seconds with fixedDuration, else fractions
// of the source state's length; "offset" is the normalised time the destination starts at. Rotation
// keys are [seconds, x, y, z] Euler degrees of a node below the animator's node, given by path.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/math.h"

namespace engine {

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  enum class Mode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
  int parameter = -1;  // index into the controller's parameters
  Mode mode = Mode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int destination = -1;  // state index in the layer; -1 is the default state (exit)
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.25f;
  bool fixedDuration = false;
  float offset = 0.0f;
};

struct AnimatorRotationTrack {
  std::string path;
  std::vector<std::pair<float, Quaternion>> keys;  // seconds, local rotation
  Quaternion Sample(float seconds) const;
};

struct AnimatorState {
  std::string name;
  std::string fullPath;  // "Layer.state"
  int nameHash = 0;
  int fullPathHash = 0;
  float length = 1.0f;
  bool loop = true;
  float speed = 1.0f;
  Vector3 rootMotion;  // local units per second while the state plays, with root motion on
  std::vector<AnimatorRotationTrack> rotations;
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  bool ikPass = false;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;

  // By the hash of its name or of its full path; -1 when none.
  int FindState(int hash) const;
};

class AnimatorController {
 public:
  // Null (logged) when the document is not a controller.
  static std::shared_ptr<AnimatorController> Parse(const nlohmann::json& document, std::string source);
  static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  int FindParameter(int hash) const;
  // Every node path a rotation track names, each once.
  const std::vector<std::string>& animatedPaths() const { return animatedPaths_; }

 private:
  static std::shared_ptr<AnimatorController> ParseDocument(const nlohmann::json& document, const std::string& source);
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
  std::vector<std::string> animatedPaths_;
};

}  // namespace engine
