/*
 * Plays an animation controller on a node, turning parameters and requests into per-layer state
 * and that state into bone rotations, root motion and IK callbacks. The system object calls Step
 * on enabled animators each frame; Step advances the layers through StepLayer, moves the node,
 * then runs Pose and RunIK. SetController has to come first, since it fills values_, layers_,
 * animated_ and rest_, which are indexed in parallel with the controller's own lists. Parameter
 * setters act at once, while Play and the CrossFade calls leave a request for the next StepLayer.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/time.h"

namespace engine {
namespace {

struct AnimatorSystem final : EngineSystem {
  std::vector<Animator*> animators;
  void Animate() override {
    float dt = Time::delta();
    // Goes by index and rereads the size, because an OnIK handler run inside Step may create an
    // animator and grow the vector, which would invalidate iterators.
    for (std::size_t i = 0; i < animators.size(); ++i) {
      Animator* animator = animators[i];
      if (animator->isActiveAndEnabled()) animator->Step(dt);
    }
  }
};

AnimatorSystem& S() {
  static AnimatorSystem system;
  static const bool registered = (Engine::AddSystem(&system, 110), true);
  (void)registered;
  return system;
}

const char* KindName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
  int hash = Animator::StringToHash(name);
  return valid && (hash == fullPathHash || hash == shortNameHash);
}

// FNV-1a over the UTF-8 bytes.
int Animator::StringToHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    // Without the cast, a byte of 0x80 or more would sign-extend where char is signed and flip the
    // upper 24 bits too.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// Rebuilds all that depends on the controller, so earlier parameter values, fades and waiting
// requests are dropped. Null leaves the lists empty.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  controllerKey_.clear();
  values_.clear();
  layers_.clear();
  animated_.clear();
  rest_.clear();
  warned_.clear();
  headTurnedValid_ = false;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) {
    Value v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    values_.push_back(v);
  }
  for (const AnimatorLayer& layer : controller_->layers()) {
    LayerState state;
    state.current = layer.defaultState;
    state.weight = layer.weight;
    layers_.push_back(state);
  }
  // A path with no node still gets an entry, so animated_ and rest_ stay matched to the path
  // index. The bone's present local rotation becomes the base that Pose starts from.
  for (const std::string& path : controller_->animatedPaths()) {
    Node* bone = node().Find(path);
    animated_.emplace_back(bone);
    rest_.push_back(bone ? bone->localRotation() : Quaternion::identity);
  }
}

Animator::Value* Animator::Find(int id, AnimatorParameterType type, bool) {
  return const_cast<Value*>(static_cast<const Animator*>(this)->Find(id, type));
}

// Turns a parameter hash into its slot in values_, or null when there is no controller, no such
// parameter or the type does not fit. A trigger also answers to Bool, so GetBool can read it, but
// a Bool does not answer to Trigger. The pointer is good until the next SetController.
const Animator::Value* Animator::Find(int id, AnimatorParameterType type) const {
  if (!controller_) return nullptr;
  int index = controller_->FindParameter(id);
  const AnimatorParameter* parameter = index >= 0 ? &controller_->parameters()[static_cast<std::size_t>(index)] : nullptr;
  bool fits = parameter && (parameter->type == type ||
                            (type == AnimatorParameterType::Bool && parameter->type == AnimatorParameterType::Trigger));
  if (fits) return &values_[static_cast<std::size_t>(index)];
  // Remembers the hash alone, so a wrong call repeated every frame logs one line. The list is
  // mutable because the const getters come through here.
  if (std::find(warned_.begin(), warned_.end(), id) == warned_.end()) {
    warned_.push_back(id);
    Log::Warning("Animator on '" + node().Path() + "': no " + KindName(type) + " parameter " +
                 (parameter ? "\"" + parameter->name + "\"" : "with hash " + std::to_string(id)));
  }
  return nullptr;
}

void Animator::SetFloat(int id, float value) {
  if (Value* v = Find(id, AnimatorParameterType::Float, true)) {
    v->f = value;
    // Stops the damping, so a later damped call starts from rest.
    v->velocity = 0.0f;
  }
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
  Value* v = Find(id, AnimatorParameterType::Float, true);
  if (!v) return;
  if (dampTime <= 0.0f) {
    v->f = value;
    v->velocity = 0.0f;
    return;
  }
  v->f = Mathf::SmoothDamp(v->f, value, v->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int id) const {
  const Value* v = Find(id, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}

void Animator::SetInteger(int id, int value) {
  if (Value* v = Find(id, AnimatorParameterType::Int, true)) v->i = value;
}

int Animator::GetInteger(int id) const {
  const Value* v = Find(id, AnimatorParameterType::Int);
  return v ? v->i : 0;
}

void Animator::SetBool(int id, bool value) {
  if (Value* v = Find(id, AnimatorParameterType::Bool, true)) v->b = value;
}

bool Animator::GetBool(int id) const {
  const Value* v = Find(id, AnimatorParameterType::Bool);
  return v && v->b;
}

void Animator::SetTrigger(int id) {
  if (Value* v = Find(id, AnimatorParameterType::Trigger, true)) v->b = true;
}

void Animator::ResetTrigger(int id) {
  if (Value* v = Find(id, AnimatorParameterType::Trigger, true)) v->b = false;
}

// Stores the request in the first layer that has the state, or in the given layer alone when the
// index is not negative. An index past the end matches nothing and ends in the warning. A request
// still waiting in that layer is replaced, so of two calls between steps the later one wins.
void Animator::Ask(int stateHash, int layer, const Pending& request) {
  if (!controller_) return;
  const auto& layers = controller_->layers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layer >= 0 && static_cast<std::size_t>(layer) != i) continue;
    int state = layers[i].FindState(stateHash);
    if (state < 0) continue;
    Pending p = request;
    p.pending = true;
    p.state = state;
    layers_[i].request = p;
    return;
  }
  Log::Warning("Animator on '" + node().Path() + "': no state with hash " + std::to_string(stateHash) +
               (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  Ask(stateHash, layer, Pending{true, false, -1, normalizedTime, 0.0f, false});
}

// Duration and offset are fractions of the destination's length and become seconds in StepLayer:
// 0.25 into a 2 second state is a 0.5 second fade. A negative duration becomes 0, a plain cut.
void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedOffset) {
  Ask(stateHash, layer, Pending{true, true, -1, normalizedOffset, std::max(0.0f, normalizedDuration), false});
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float offsetSeconds) {
  Ask(stateHash, layer, Pending{true, true, -1, offsetSeconds, std::max(0.0f, seconds), true});
}

// A negative state, as next has outside a fade, gives an info with valid false. The time is
// divided by the length without wrapping, so 5 seconds into a 2 second loop reads 2.5.
AnimatorStateInfo Animator::Info(std::size_t layer, int state, double time) const {
  AnimatorStateInfo info;
  if (!controller_ || layer >= layers_.size() || state < 0) return info;
  const AnimatorState& s = controller_->layers()[layer].states[static_cast<std::size_t>(state)];
  info.valid = true;
  info.fullPathHash = s.fullPathHash;
  info.shortNameHash = s.nameHash;
  info.fullPath = s.fullPath;
  info.shortName = s.name;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  info.normalizedTime = static_cast<float>(time / s.length);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return {};
  const LayerState& l = layers_[static_cast<std::size_t>(layer)];
  return Info(static_cast<std::size_t>(layer), l.current, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return {};
  const LayerState& l = layers_[static_cast<std::size_t>(layer)];
  return Info(static_cast<std::size_t>(layer), l.next, l.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size() &&
         layers_[static_cast<std::size_t>(layer)].next >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
  if (!IsInTransition(layer)) return 0.0f;
  const LayerState& l = layers_[static_cast<std::size_t>(layer)];
  return l.fadeDuration > 0.0 ? static_cast<float>(std::min(1.0, l.fade / l.fadeDuration)) : 1.0f;
}

int Animator::GetLayerIndex(std::string_view name) const {
  if (!controller_) return -1;
  const auto& layers = controller_->layers();
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 0.0f;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return;
  layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

void Animator::SetLookAtWeight(float weight, float body, float head, float, float) {
  lookAtWeight_ = Mathf::Clamp01(weight);
  lookAtBody_ = Mathf::Clamp01(body);
  lookAtHead_ = Mathf::Clamp01(head);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goals_[Index(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[Index(goal)].rotationWeight = Mathf::Clamp01(weight);
}

// Conditions all hold and, with an exit time, the state has reached it: a looping state with an exit
// time below 1 passes it once per loop, at that fraction.
bool Animator::Holds(const AnimatorTransition& t, const AnimatorState& state, double before, double after) const {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter& p = controller_->parameters()[static_cast<std::size_t>(c.parameter)];
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    float number = p.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If: ok = v.b; break;
      case AnimatorCondition::Mode::IfNot: ok = !v.b; break;
      case AnimatorCondition::Mode::Greater: ok = number > c.threshold; break;
      case AnimatorCondition::Mode::Less: ok = number < c.threshold; break;
      case AnimatorCondition::Mode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
      case AnimatorCondition::Mode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  if (!t.hasExitTime) return true;
  double from = before / state.length;
  double to = after / state.length;
  if (state.loop && t.exitTime < 1.0f) {
    // The floor rises in the step that crosses the exit point. With length 2 and exit time 0.75,
    // going from 1.4 to 1.6 seconds gives 0.7 and 0.8, so floor(0.05) = 0 exceeds floor(-0.05) =
    // -1 and it holds; the next step, still short of 1.75 loops, does not. The second test covers
    // an exit time of 0 at the very start, where nothing has been crossed yet.
    return std::floor(to - t.exitTime) > std::floor(from - t.exitTime) || (from == 0.0 && t.exitTime <= 0.0f);
  }
  // This stays true from the exit time on, so conditions that come true later can still start the
  // transition. The tolerance absorbs rounding in the summed steps.
  return to >= t.exitTime - 1e-6;
}

// Begins a transition that Holds has accepted, as a fade or, with no duration, as a cut. A
// negative destination leads to the layer's default state. Unlike in CrossFade, the duration is a
// fraction of the state being left: 0.25 out of a 2 second state is 0.5 seconds.
void Animator::Start(LayerState& layer, const AnimatorLayer& data, const AnimatorTransition& t) {
  // Cleared here and not while testing, so a trigger whose transition fails on another condition
  // stays set. Layers share the values, so a trigger used up by one is gone for those stepped
  // after it.
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<std::size_t>(c.parameter)].b = false;
  int destination = t.destination >= 0 ? t.destination : data.defaultState;
  const AnimatorState& from = data.states[static_cast<std::size_t>(layer.current)];
  const AnimatorState& to = data.states[static_cast<std::size_t>(destination)];
  double duration = t.fixedDuration ? t.duration : static_cast<double>(t.duration) * from.length;
  if (duration <= 0.0) {
    layer.current = destination;
    layer.time = static_cast<double>(t.offset) * to.length;
    layer.next = -1;
    return;
  }
  layer.next = destination;
  layer.nextTime = static_cast<double>(t.offset) * to.length;
  layer.fade = 0.0;
  layer.fadeDuration = duration;
}

// Takes the request first, then moves the clocks, then tests transitions. A fade blocks
// transitions, even in the step that ends it, and at most one starts per step.
void Animator::StepLayer(std::size_t index, float dt) {
  LayerState& layer = layers_[index];
  const AnimatorLayer& data = controller_->layers()[index];
  if (data.states.empty()) return;

  if (layer.request.pending) {
    Pending request = layer.request;
    layer.request = Pending{};
    const AnimatorState& target = data.states[static_cast<std::size_t>(request.state)];
    if (!request.fade) {
      if (std::isnan(request.time)) {
        if (layer.current != request.state) layer.time = 0.0;
      } else {
        layer.time = static_cast<double>(request.time) * target.length;
      }
      layer.current = request.state;
      layer.next = -1;
    } else {
      if (layer.next >= 0) {  // a fade interrupted by another fades on from where it got to
        // A layer blends two states at most, so the interrupted destination becomes the source at
        // full weight, with its own clock.
        layer.current = layer.next;
        layer.time = layer.nextTime;
      }
      double duration = request.fixed ? request.duration : static_cast<double>(request.duration) * target.length;
      double offset = request.fixed ? request.time : static_cast<double>(request.time) * target.length;
      if (duration <= 0.0) {
        layer.current = request.state;
        layer.time = offset;
        layer.next = -1;
      } else {
        layer.next = request.state;
        layer.nextTime = offset;
        layer.fade = 0.0;
        layer.fadeDuration = duration;
      }
    }
  }

  // The animator speed scales the state clocks but not the fade, which counts plain dt below: at
  // speed 0 the states stand still and a fade still finishes.
  float rate = dt * speed;
  const AnimatorState& current = data.states[static_cast<std::size_t>(layer.current)];
  double before = layer.time;
  layer.time += static_cast<double>(rate * current.speed);
  if (layer.next >= 0) {
    const AnimatorState& next = data.states[static_cast<std::size_t>(layer.next)];
    layer.nextTime += static_cast<double>(rate * next.speed);
    layer.fade += static_cast<double>(dt);
    if (layer.fade >= layer.fadeDuration - 1e-6) {
      layer.current = layer.next;
      layer.time = layer.nextTime;
      layer.next = -1;
    }
    return;
  }

  for (const AnimatorTransition& t : data.anyState) {
    // Without this, an any-state transition would restart its own destination for as long as its
    // conditions hold.
    if (t.destination == layer.current) continue;
    if (Holds(t, current, before, layer.time)) {
      Start(layer, data, t);
      return;
    }
  }
  for (const AnimatorTransition& t : current.transitions) {
    if (Holds(t, current, before, layer.time)) {
      Start(layer, data, t);
      return;
    }
  }
}

// Builds each bone's rotation from rest up through the layers and writes it once. The write
// replaces what was there, so a turn given to an animated bone earlier in the frame is lost.
void Animator::Pose() {
  const auto& paths = controller_->animatedPaths();
  for (std::size_t p = 0; p < paths.size(); ++p) {
    Node* bone = animated_[p].get();
    if (!bone) continue;
    // Each step poses from the rest rotation, so blends do not build on the last step's result.
    Quaternion pose = rest_[p];
    for (std::size_t l = 0; l < layers_.size(); ++l) {
      const LayerState& layer = layers_[l];
      const AnimatorLayer& data = controller_->layers()[l];
      if (data.states.empty()) continue;
      // Gives the state's rotation for this bone, or the fallback when it has no track for it. The
      // fallback is the pose built so far, so such a state lets the lower layers show through, and
      // a fade into it eases back to them.
      auto sample = [&](int state, double time, Quaternion fallback) {
        const AnimatorState& s = data.states[static_cast<std::size_t>(state)];
        for (const AnimatorRotationTrack& track : s.rotations) {
          if (track.path != paths[p]) continue;
          // A looping clock wraps and others stop at the end: with length 2, 5 seconds samples at
          // 1 in a loop and at 2 otherwise.
          double at = s.loop ? std::fmod(time, static_cast<double>(s.length)) : std::min(time, static_cast<double>(s.length));
          return track.Sample(static_cast<float>(at));
        }
        return fallback;
      };
      Quaternion layered = sample(layer.current, layer.time, pose);
      if (layer.next >= 0) {
        float w = static_cast<float>(layer.fadeDuration > 0.0 ? layer.fade / layer.fadeDuration : 1.0);
        layered = Quaternion::Slerp(layered, sample(layer.next, layer.nextTime, pose), w);
      }
      // Layer 0 is taken whole, whatever its weight. A higher layer moves the pose toward its own,
      // so weight 0 changes nothing and 0.5 goes halfway.
      pose = l == 0 ? layered : Quaternion::Slerp(pose, layered, layer.weight);
    }
    bone->SetLocalRotation(pose);
  }
}

// Runs the OnIK handlers for one layer, then turns the head by the look-at values they set.
// Weights start at 0, so a handler has to ask again on each pass; positions and rotations keep
// their last values.
void Animator::RunIK(int layer) {
  lookAtWeight_ = 0.0f;
  for (Goal& goal : goals_) {
    goal.positionWeight = 0.0f;
    goal.rotationWeight = 0.0f;
  }
  Ref<Animator> self(this);
  std::vector<Ref<Component>> components;
  // Copied into Refs because a handler may add or remove components, or destroy the animator
  // itself.
  for (const auto& c : node().components()) components.emplace_back(c.get());
  for (const Ref<Component>& ref : components) {
    Component* c = ref.get();
    if (!c || !c->enabled()) continue;
    Guarded(c->TypeName(), "OnIK", [&] { c->OnIK(layer); });
    if (!self) return;
  }
  Node* head = headBone.get();
  if (!head) return;
  // Undo the last step's turn unless something else has posed the head since.
  Quaternion base = head->localRotation();
  // Without this, the turn would pile up on a head that no track poses. The exact comparison tells
  // whether the rotation is still the one left here. With two IK layers the second pass undoes the
  // first one's turn, so the last pass decides.
  if (headTurnedValid_ && base == headTurned_) base = headBase_;
  head->SetLocalRotation(base);
  headTurnedValid_ = false;
  float weight = lookAtWeight_ * lookAtHead_;
  Vector3 toTarget = lookAt_ - head->position();
  if (weight <= 0.0f || toTarget.sqrMagnitude() < 1e-8f) return;
  Quaternion look = Quaternion::LookRotation(toTarget, head->up());
  head->SetRotation(Quaternion::Slerp(head->rotation(), look, weight));
  headBase_ = base;
  headTurned_ = head->localRotation();
  headTurnedValid_ = true;
}

void Animator::Step(float dt) {
  deltaPosition_ = Vector3::zero;
  if (!controller_ || layers_.empty()) return;
  Ref<Animator> self(this);
  for (std::size_t i = 0; i < layers_.size(); ++i) StepLayer(i, dt);

  if (applyRootMotion && !controller_->layers().front().states.empty()) {
    const LayerState& base = layers_.front();
    const auto& states = controller_->layers().front().states;
    // rootMotion is a velocity, and layer 0 alone supplies it. Halfway through a fade from 2 to 4
    // units per second it is 3, so a 0.02 second step moves the node 0.06 at animator speed 1.
    Vector3 velocity = states[static_cast<std::size_t>(base.current)].rootMotion *
                       states[static_cast<std::size_t>(base.current)].speed;
    if (base.next >= 0) {
      const AnimatorState& next = states[static_cast<std::size_t>(base.next)];
      float w = static_cast<float>(base.fadeDuration > 0.0 ? base.fade / base.fadeDuration : 1.0);
      velocity = Vector3::LerpUnclamped(velocity, next.rootMotion * next.speed, w);
    }
    deltaPosition_ = node().TransformDirection(velocity * (dt * speed));
    node().SetPosition(node().position() + deltaPosition_);
  }

  // Comes before IK because it overwrites local rotations and would wipe out what the handlers and
  // the head turn do.
  Pose();
  for (std::size_t i = 0; i < layers_.size() && self; ++i)
    if (controller_->layers()[i].ikPass) RunIK(static_cast<int>(i));
}

void Animator::OnCreate() { S().animators.push_back(this); }

// The list holds bare pointers, so one left behind would have the system call into a destroyed
// object.
void Animator::OnDestroy() { std::erase(S().animators, this); }

Json Animator::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// controller: an animator controller key, set once the bones below the node exist.
const FieldList& Animator::TemplateFields() {
  static const FieldList list{
      fields::Member("applyRootMotion", &Animator::applyRootMotion),
      fields::Member("speed", &Animator::speed),
      fields::Custom<Animator>(
          "headBone",
          [](Animator& self, const Json& j, const std::string& name, TemplateContext& context) {
            context.ResolveNode(fields::Field(j, name), [ref = Ref<Animator>(&self)](Node* node) {
              if (Animator* a = ref.get()) a->headBone = Ref<Node>(node);
            });
          },
          [](const Animator& self, const Node& root) { return fields::NodeRef(root, self.headBone.get()); }),
      fields::Custom<Animator>(
          "controller",
          [](Animator& self, const Json& j, const std::string& name, TemplateContext& context) {
            std::string key;
            fields::Read(j, name, key);
            if (key.empty()) return;
            context.AfterResolve([ref = Ref<Animator>(&self), key] {
              if (Animator* a = ref.get()) {
                a->SetController(Assets::Load<AnimatorController>(key));
                // Has to follow SetController, which clears the key.
                a->controllerKey_ = key;
              }
            });
          },
          [](const Animator& self, const Node&) {
            return self.controllerKey_.empty() ? Json() : Json(self.controllerKey_);
          }),
  };
  return list;
}

HALVIK_COMPONENT(Animator, Animator::TemplateFields());

}  // namespace engine
