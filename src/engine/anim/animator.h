#pragma once
// The animator: plays the states of a controller on a node, layer by layer, stepped once per frame on
// scaled time at the engine's animate point (after the per-frame steps, before the after-every-frame
// ones). Each step, per layer:
//   1. a Play or CrossFade asked for since the last step takes effect (so queries right after the call
//      still see the old state, and IsInTransition turns true at the next step);
//   2. the current state (and the one faded to) advance by delta x animator speed x state speed; an
//      ended fade makes its destination current;
//   3. outside a fade, the first transition whose conditions hold (any-state ones first) starts a fade
//      and consumes the triggers it tested;
//   4. root motion (when applyRootMotion) moves the node, rotation tracks pose the nodes below it,
//      and layers with an IK pass call OnIK(layer) on the node's enabled components, after which the
//      head bone (if set) turns toward the look-at position by the look-at and head weights.
//
// Template fields: {"type": "Animator", "controller": "Animators/Rider", "applyRootMotion": false,
//                   "speed": 1, "headBone": {"node": "Bip001/Head"}}

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/component.h"
#include "engine/templates.h"

namespace engine {

struct AnimatorStateInfo {
  bool valid = false;
  int fullPathHash = 0;
  int shortNameHash = 0;
  std::string fullPath;   // "Base Layer.drive"
  std::string shortName;  // "drive"
  // Whole loops plus the fraction of the current one; past 1 for a state that does not loop.
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds at the state's own speed
  float speed = 1.0f;
  bool loop = false;
  // Either form of the name.
  bool IsName(std::string_view name) const;
};

enum class AvatarIKGoal : std::uint8_t { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Component, public Describable {
 public:
  static int StringToHash(std::string_view name);

  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // Resets parameters to their defaults and every layer to its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);

  bool applyRootMotion = false;
  float speed = 1.0f;
  // Turned toward the look-at position after the IK pass.
  Ref<Node> headBone;

  // Parameters by name or by hash. An unknown one is ignored (logged once per animator).
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  // Moves toward `value` as a critically damped spring taking about `dampTime` seconds.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    SetFloat(StringToHash(name), value, dampTime, deltaTime);
  }
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  // Also reads whether a trigger is set.
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  // Stays set until a transition consumes it or ResetTrigger clears it.
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);

  // By short name, full path or either's hash; layer -1 finds the first layer that has the state.
  // normalizedTime NaN continues a state that is already current, else starts at 0.
  static constexpr float kKeepTime = std::numeric_limits<float>::quiet_NaN();
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  // A fade lasting `normalizedDuration` of the destination's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f) {
    CrossFade(StringToHash(state), normalizedDuration, layer, normalizedOffset);
  }
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float offsetSeconds = 0.0f) {
    CrossFadeInFixedTime(StringToHash(state), seconds, layer, offsetSeconds);
  }
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float offsetSeconds = 0.0f);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Invalid outside a fade.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // 0..1 through the fade, 0 outside one.
  float GetTransitionProgress(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Inverse kinematics, set from OnIK; weights go back to 0 before each pass.
  void SetLookAtPosition(Vector3 position) { lookAt_ = position; }
  void SetLookAtWeight(float weight, float body = 0.0f, float head = 1.0f, float eyes = 0.0f, float clamp = 0.5f);
  void SetIKPosition(AvatarIKGoal goal, Vector3 position) { goals_[Index(goal)].position = position; }
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) { goals_[Index(goal)].rotation = rotation; }
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vector3 lookAtPosition() const { return lookAt_; }
  float lookAtWeight() const { return lookAtWeight_; }
  float lookAtBodyWeight() const { return lookAtBody_; }
  float lookAtHeadWeight() const { return lookAtHead_; }
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }

  // The root motion of the last step, in world space.
  Vector3 deltaPosition() const { return deltaPosition_; }

  // The engine's step.
  void Step(float dt);

  void OnCreate() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // of the damped float
  };
  struct Pending {
    bool pending = false;
    bool fade = false;
    int state = -1;
    float time = 0.0f;  // normalised (Play) or offset
    float duration = 0.0f;
    bool fixed = false;
  };
  struct LayerState {
    int current = 0;
    double time = 0.0;  // seconds into the current state, at its speed
    int next = -1;
    double nextTime = 0.0;
    double fade = 0.0;
    double fadeDuration = 0.0;
    float weight = 1.0f;
    Pending request;
  };
  struct Goal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  static std::size_t Index(AvatarIKGoal goal) { return static_cast<std::size_t>(goal); }

  Value* Find(int id, AnimatorParameterType type, bool forWrite);
  const Value* Find(int id, AnimatorParameterType type) const;
  void Ask(int stateHash, int layer, const Pending& request);
  void StepLayer(std::size_t index, float dt);
  bool Holds(const AnimatorTransition& transition, const AnimatorState& state, double before, double after) const;
  void Start(LayerState& layer, const AnimatorLayer& data, const AnimatorTransition& transition);
  void Pose();
  void RunIK(int layer);
  AnimatorStateInfo Info(std::size_t layer, int state, double time) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::string controllerKey_;
  std::vector<Value> values_;
  std::vector<LayerState> layers_;
  std::vector<Ref<Node>> animated_;  // per controller path
  std::vector<Quaternion> rest_;     // their local rotations when the controller was set
  // The head's rotation before the look-at turned it, and the turn it was left with.
  Quaternion headBase_;
  Quaternion headTurned_;
  bool headTurnedValid_ = false;
  mutable std::vector<int> warned_;
  Vector3 lookAt_;
  float lookAtWeight_ = 0.0f;
  float lookAtBody_ = 0.0f;
  float lookAtHead_ = 1.0f;
  std::array<Goal, 4> goals_{};
  Vector3 deltaPosition_;
};

}  // namespace engine
