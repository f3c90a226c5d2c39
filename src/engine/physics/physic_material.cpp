/*
 * Resolves a resource path to a shared PhysicMaterial and mixes the surface values of two touching
 * colliders. Load cuts the path down to a file stem, looks that up in a process-wide map and, on a
 * miss, reads and checks the JSON before storing the result. Only successes are stored, so a
 * failed name goes back to disk on the next call. The map has no lock, so Load and ClearCache must
 * not overlap on different threads.
 */
#include "engine/physics/physic_material.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/app.h"
#include "engine/log.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<PhysicMaterial>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<PhysicMaterial>, std::less<>> cache;
  return cache;
}

// Names are case-sensitive, and out keeps its value when this returns false.
bool ParseCombine(const nlohmann::json& value, PhysicMaterialCombine& out) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  if (text == "Average") out = PhysicMaterialCombine::Average;
  else if (text == "Minimum") out = PhysicMaterialCombine::Minimum;
  else if (text == "Multiply") out = PhysicMaterialCombine::Multiply;
  else if (text == "Maximum") out = PhysicMaterialCombine::Maximum;
  else return false;
  return true;
}

// A missing key counts as success and leaves out alone, which is how the defaults in the class
// survive a partial file.
bool ParseNumber(const nlohmann::json& object, const char* key, float& out) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_number()) return false;
  out = it->get<float>();
  return true;
}

// The file name a resource path maps to: its last part, which must be a plain name.
std::string FileStem(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view stem = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // "a/ice.json" gives "ice", while a bare ".json" is exactly five characters long and stays
  // whole.
  if (stem.size() > 5 && stem.substr(stem.size() - 5) == ".json") stem.remove_suffix(5);
  if (stem.empty() || stem == "." || stem == "..") return {};
  return std::string(stem);
}

}  // namespace

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(std::string_view path) {
  std::string stem = FileStem(path);
  auto failed = [&](std::string_view why) -> std::shared_ptr<PhysicMaterial> {
    Log::Error("Physics material '" + std::string(path) + "' couldn't be loaded: " + std::string(why));
    return nullptr;
  };
  if (stem.empty()) return failed("no name");
  auto& cache = Cache();
  // The key is the stem alone, so "x/ice" and "y/ice.json" share one object.
  if (auto it = cache.find(stem); it != cache.end()) return it->second;

  std::ifstream in(App::PackagedDir() / "physics" / (stem + ".json"), std::ios::binary);
  if (!in) return failed("no such file");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The false turns exceptions off: bad text yields a discarded value, tested next.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return failed("not a JSON object");

  auto material = std::make_shared<PhysicMaterial>(stem);
  bool ok = ParseNumber(json, "dynamicFriction", material->dynamicFriction) &&
            ParseNumber(json, "staticFriction", material->staticFriction) &&
            ParseNumber(json, "bounciness", material->bounciness);
  if (auto it = json.find("frictionCombine"); ok && it != json.end()) ok = ParseCombine(*it, material->frictionCombine);
  if (auto it = json.find("bounceCombine"); ok && it != json.end()) ok = ParseCombine(*it, material->bounceCombine);
  if (!ok) return failed("a field has the wrong type or value");
  material->dynamicFriction = std::max(0.0f, material->dynamicFriction);
  material->staticFriction = std::max(0.0f, material->staticFriction);
  material->bounciness = std::clamp(material->bounciness, 0.0f, 1.0f);
  cache.emplace(stem, material);
  return material;
}

// Colliders that hold a material keep it alive; a later Load of that name makes a separate object.
void PhysicMaterial::ClearCache() { Cache().clear(); }

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ruleA, float b, PhysicMaterialCombine ruleB) {
  // Taking the larger enum value relies on the declaration order. Average with Multiply picks
  // Multiply, so 0.5 and 0.4 give 0.2.
  switch (std::max(ruleA, ruleB)) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

}  // namespace engine
