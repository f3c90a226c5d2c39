/*
 * Builds an AnimatorController from JSON and answers the lookups that Animator makes while playing
 * it. LoadFile reads the text and hands the document to Parse, which wraps ParseDocument and turns
 * JSON exceptions into a logged null. ParseDocument reads through a Reader that records the first
 * fault and lets parsing go on, and the result is kept or dropped at the end. Parameters are read
 * before layers, and a layer's states before its transitions, because names are resolved to
 * indexes with the same hash Animator uses.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/assets.h"
#include "engine/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Reads the controller document and reports the first fault with its place.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void Fail(const std::string& what) {
    // Later faults are often a result of the first, so that one is kept.
    if (error_.empty()) error_ = what;
  }

  // A missing key gives the fallback without complaint; a wrong type gives it too but records a
  // fault, so the caller learns of it from ok() and not from the value. On an entry that is not an
  // object, find returns end, so it reads as having no keys.
  float Number(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) {
      Fail(std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    return it->get<float>();
  }
  bool Flag(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) {
      Fail(std::string("\"") + key + "\" is not true or false");
      return fallback;
    }
    return it->get<bool>();
  }
  std::string Text(const Json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) {
      Fail(std::string("\"") + key + "\" is not a text");
      return fallback;
    }
    return it->get<std::string>();
  }
  // Returns a reference into j, which has to outlive it. The empty list is static so that the
  // reference stays good when the key is missing.
  const Json& List(const Json& j, const char* key) {
    static const Json empty = Json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) {
      Fail(std::string("\"") + key + "\" is not a list");
      return empty;
    }
    return *it;
  }

 private:
  std::string source_;
  std::string error_;
};

bool ParseMode(const std::string& text, AnimatorCondition::Mode& mode) {
  using Mode = AnimatorCondition::Mode;
  static const std::pair<const char*, Mode> kModes[] = {{"If", Mode::If},       {"IfNot", Mode::IfNot},
                                                        {"Greater", Mode::Greater}, {"Less", Mode::Less},
                                                        {"Equals", Mode::Equals}, {"NotEqual", Mode::NotEqual}};
  for (const auto& [name, value] : kModes) {
    if (text == name) {
      mode = value;
      return true;
    }
  }
  return false;
}

// Transitions name their destination and parameters; both resolve once the layer's states are known.
struct PendingTransition {
  Json json;
  // Points into a state or layer of the controller being built. It stays valid because the layer's
  // states are complete before the first pointer is taken.
  std::vector<AnimatorTransition>* into;
};

}  // namespace

// Needs keys in ascending time, which ParseDocument sees to. Times outside the keys hold the first
// or last rotation; between keys at 0 and 2 seconds, 0.5 blends with t = 0.25.
Quaternion AnimatorRotationTrack::Sample(float seconds) const {
  if (keys.empty()) return Quaternion::identity;
  if (seconds <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (seconds <= keys[i].first) {
      float span = keys[i].first - keys[i - 1].first;
      float t = span > 0.0f ? (seconds - keys[i - 1].first) / span : 1.0f;
      return Quaternion::Slerp(keys[i - 1].second, keys[i].second, t);
    }
  }
  return keys.back().second;
}

int AnimatorLayer::FindState(int hash) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int hash) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// The Reader reports faults without throwing, but the direct get calls on array elements throw
// when an element is not a number. The catch makes such a document fail like others, with a log
// line and null.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& document, std::string source) {
  try {
    return ParseDocument(document, source);
  } catch (const Json::exception& error) {
    Log::Error("AnimatorController: " + source + ": " + error.what());
    return nullptr;
  }
}

std::shared_ptr<AnimatorController> AnimatorController::ParseDocument(const Json& document, const std::string& source) {
  auto controller = std::make_shared<AnimatorController>();
  Reader r(source);
  if (!document.is_object()) {
    Log::Error("AnimatorController: " + source + " is not a JSON object");
    return nullptr;
  }
  controller->name_ = r.Text(document, "name", std::filesystem::path(source).stem().string());

  for (const Json& p : r.List(document, "parameters")) {
    AnimatorParameter parameter;
    parameter.name = r.Text(p, "name", "");
    if (parameter.name.empty()) r.Fail("a parameter has no name");
    parameter.hash = Animator::StringToHash(parameter.name);
    std::string type = r.Text(p, "type", "Float");
    if (type == "Float") {
      parameter.type = AnimatorParameterType::Float;
      parameter.defaultFloat = r.Number(p, "default", 0.0f);
    } else if (type == "Int") {
      parameter.type = AnimatorParameterType::Int;
      parameter.defaultInt = static_cast<int>(r.Number(p, "default", 0.0f));
    } else if (type == "Bool") {
      parameter.type = AnimatorParameterType::Bool;
      parameter.defaultBool = r.Flag(p, "default", false);
    } else if (type == "Trigger") {
      parameter.type = AnimatorParameterType::Trigger;
    } else {
      r.Fail("parameter \"" + parameter.name + "\" has the unknown type \"" + type + "\"");
    }
    controller->parameters_.push_back(std::move(parameter));
  }

  std::vector<PendingTransition> pending;
  const Json& layers = r.List(document, "layers");
  controller->layers_.reserve(layers.size());
  for (const Json& l : layers) {
    AnimatorLayer& layer = controller->layers_.emplace_back();
    // The layer is already in the list, so a size of 1 means the first one. The name goes into
    // each state's full path and so into its hash.
    layer.name = r.Text(l, "name", controller->layers_.size() == 1 ? "Base Layer" : "Layer");
    layer.weight = r.Number(l, "weight", 1.0f);
    layer.ikPass = r.Flag(l, "ikPass", false);
    const Json& states = r.List(l, "states");
    layer.states.reserve(states.size());
    for (const Json& s : states) {
      AnimatorState& state = layer.states.emplace_back();
      state.name = r.Text(s, "name", "");
      if (state.name.empty()) r.Fail("a state of layer \"" + layer.name + "\" has no name");
      state.fullPath = layer.name + "." + state.name;
      state.nameHash = Animator::StringToHash(state.name);
      state.fullPathHash = Animator::StringToHash(state.fullPath);
      // The length is a divisor in Info and Holds and the wrap length in Pose, so 0 or less
      // becomes 0.001 seconds.
      state.length = std::max(1e-3f, r.Number(s, "length", 1.0f));
      state.loop = r.Flag(s, "loop", true);
      state.speed = r.Number(s, "speed", 1.0f);
      // Optional: a value that is not a list of three leaves the state's initial root motion in
      // place and records no fault.
      if (auto it = s.find("rootMotion"); it != s.end() && it->is_array() && it->size() == 3)
        state.rootMotion = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
      for (const Json& track : r.List(s, "rotations")) {
        AnimatorRotationTrack& t = state.rotations.emplace_back();
        t.path = r.Text(track, "node", "");
        for (const Json& key : r.List(track, "keys")) {
          if (!key.is_array() || key.size() != 4) {
            r.Fail("a rotation key of \"" + state.fullPath + "\" is not [seconds, x, y, z]");
            continue;
          }
          t.keys.emplace_back(key[0].get<float>(),
                              Quaternion::Euler(key[1].get<float>(), key[2].get<float>(), key[3].get<float>()));
        }
        // The file may list keys in another order, but Sample searches them upward in time.
        std::sort(t.keys.begin(), t.keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        auto& paths = controller->animatedPaths_;
        // A path is listed once even when several layers or states move it, since Pose makes one
        // pass per entry and blends the layers inside it. Animator's bone lists follow this order.
        if (std::find(paths.begin(), paths.end(), t.path) == paths.end()) paths.push_back(t.path);
      }
    }
    // Collected after the loop over states, so a transition may name a state listed later. The
    // indexes match because each JSON entry added one state, even a faulty one.
    for (std::size_t i = 0; i < states.size(); ++i)
      for (const Json& t : r.List(states[i], "transitions")) pending.push_back({t, &layer.states[i].transitions});
    for (const Json& t : r.List(l, "anyState")) pending.push_back({t, &layer.anyState});

    std::string defaultName = r.Text(l, "defaultState", layer.states.empty() ? "" : layer.states.front().name);
    layer.defaultState = layer.FindState(Animator::StringToHash(defaultName));
    if (layer.defaultState < 0 && !layer.states.empty()) r.Fail("default state \"" + defaultName + "\" is missing");
    if (layer.defaultState < 0) layer.defaultState = 0;

    for (const PendingTransition& p : pending) {
      AnimatorTransition transition;
      std::string to = r.Text(p.json, "to", "");
      // "Exit" skips the lookup, so a state of that name cannot be reached this way.
      // Animator::Start takes a negative destination as the default state.
      if (to != "Exit") {
        transition.destination = layer.FindState(Animator::StringToHash(to));
        if (transition.destination < 0) r.Fail("transition to the missing state \"" + to + "\" in \"" + layer.name + "\"");
      }
      transition.hasExitTime = r.Flag(p.json, "hasExitTime", false);
      transition.exitTime = r.Number(p.json, "exitTime", 1.0f);
      // A fraction of the state being left unless fixedDuration makes it seconds; the default is
      // 0.5 seconds out of a 2 second state.
      transition.duration = std::max(0.0f, r.Number(p.json, "duration", 0.25f));
      transition.fixedDuration = r.Flag(p.json, "fixedDuration", false);
      transition.offset = r.Number(p.json, "offset", 0.0f);
      for (const Json& c : r.List(p.json, "conditions")) {
        AnimatorCondition condition;
        std::string parameter = r.Text(c, "parameter", "");
        // Kept as an index, which Holds and Start use directly without a range check, so a missing
        // parameter has to fail the load.
        condition.parameter = controller->FindParameter(Animator::StringToHash(parameter));
        if (condition.parameter < 0) r.Fail("condition on the missing parameter \"" + parameter + "\"");
        std::string mode = r.Text(c, "mode", "If");
        if (!ParseMode(mode, condition.mode)) r.Fail("unknown condition mode \"" + mode + "\"");
        condition.threshold = r.Number(c, "threshold", 0.0f);
        transition.conditions.push_back(condition);
      }
      // Holds would accept such a transition on its first test, so the state would be left at
      // once.
      if (transition.conditions.empty() && !transition.hasExitTime)
        r.Fail("a transition to \"" + to + "\" has neither conditions nor an exit time");
      p.into->push_back(std::move(transition));
    }
    pending.clear();
  }

  if (!r.ok()) {
    Log::Error("AnimatorController: " + source + ": " + r.error());
    return nullptr;
  }
  return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("AnimatorController: cannot open " + file.string());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The false turns off parse exceptions, so bad text comes back as a discarded value to test for.
  Json document = Json::parse(text.str(), nullptr, false);
  if (document.is_discarded()) {
    Log::Error("AnimatorController: " + file.string() + " is not valid JSON");
    return nullptr;
  }
  return Parse(document, file.string());
}

namespace {
// The lambda runs for its side effect while statics are initialised, so the loader is registered
// without a call from elsewhere.
[[maybe_unused]] const bool kLoaderRegistered = [] {
  Assets::RegisterLoader<AnimatorController>({".json"}, &AnimatorController::LoadFile, "animator");
  return true;
}();
}  // namespace

}  // namespace engine
