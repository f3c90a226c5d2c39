/*
 * Keeps the process-wide tables behind shaders: a registry of descriptions by name, the interning
 * of property names as integers, and the global values and keywords. The registry fills itself
 * with the built-in descriptions on first use, and constructing each shader interns the property
 * names it mentions. Lookups then compare integers, and the globals are keyed by the same ids. The
 * tables are function-local statics with no locking of their own.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/log.h"

namespace engine {
namespace {

// The two halves mirror each other: names[ids[n]] == n. Entries are only added, so an id stays
// valid for the life of the process.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames names;
  return names;
}

// Each value type has its own map, so one id can hold a float and a colour at once without either
// replacing the other.
struct Globals {
  std::map<int, float> floats;
  std::map<int, Color> colors;
  std::map<int, Vector4> vectors;
  std::map<int, std::shared_ptr<Texture2D>> textures;
  std::set<std::string, std::less<>> keywords;
};

Globals& G() {
  static Globals globals;
  return globals;
}

ShaderDescription Surface(std::string name, BlendMode blend, bool lit, std::vector<std::string> properties) {
  ShaderDescription d;
  d.name = std::move(name);
  d.blend = blend;
  d.lit = lit;
  d.properties = std::move(properties);
  // Anything blended stops writing depth and moves to queue 3000, behind the default 2000. Callers
  // adjust the returned description afterwards, so their own settings win.
  if (blend != BlendMode::Opaque) {
    d.zWrite = false;
    d.renderQueue = 3000;
  }
  return d;
}

std::map<std::string, std::shared_ptr<const Shader>, std::less<>> BuiltIns() {
  std::vector<ShaderDescription> list;
  for (const char* name : {"Standard", "Legacy Shaders/Diffuse", "Custom/Lit", "Mobile/Diffuse"})
    list.push_back(Surface(name, BlendMode::Opaque, true, {"_Color", "_MainTex"}));
  list.push_back(Surface("Custom/Lit Transparent", BlendMode::AlphaBlend, true, {"_Color", "_MainTex"}));
  list.push_back(Surface("Unlit/Color", BlendMode::Opaque, false, {"_Color"}));
  list.push_back(Surface("Unlit/Texture", BlendMode::Opaque, false, {"_MainTex"}));
  list.push_back(Surface("Unlit/Transparent", BlendMode::AlphaBlend, false, {"_Color", "_MainTex"}));
  for (auto [name, blend] : {std::pair{"Particles/Additive", BlendMode::Additive},
                             std::pair{"Particles/Alpha Blended", BlendMode::AlphaBlend}}) {
    auto d = Surface(name, blend, false, {"_TintColor", "_MainTex"});
    d.colorProperty = "_TintColor";
    d.cull = CullMode::Off;
    list.push_back(std::move(d));
  }
  {
    auto d = Surface("Sprites/Default", BlendMode::AlphaBlend, false, {"_Color", "_MainTex"});
    d.cull = CullMode::Off;
    list.push_back(std::move(d));
  }
  {
    auto d = Surface("UI/Default", BlendMode::AlphaBlend, false, {"_Color", "_MainTex"});
    d.kind = ShaderKind::Flat;
    d.fog = false;
    d.curved = false;
    d.cull = CullMode::Off;
    list.push_back(std::move(d));
  }
  {
    auto d = Surface("Custom/Brush", BlendMode::Premultiplied, false, {"_Color", "_MainTex"});
    d.fog = false;
    d.curved = false;
    d.cull = CullMode::Off;
    // The position in this list is the pass index that FindPass returns, so reordering changes the
    // numbers callers use.
    d.passes = {{"BlendPreMultiply", PassOp::PremultipliedBlend}, {"Clear", PassOp::Clear}, {"Cover", PassOp::Copy}};
    list.push_back(std::move(d));
  }
  for (auto [name, props] : {std::pair{"Skybox/Color", std::vector<std::string>{"_Color"}},
                             std::pair{"Skybox/Gradient", std::vector<std::string>{"_TopColor", "_BottomColor", "_Exponent"}}}) {
    auto d = Surface(name, BlendMode::Opaque, false, props);
    d.kind = ShaderKind::Sky;
    d.fog = false;
    d.curved = false;
    // Sky shaders are opaque, so Surface leaves depth writes on and the queue at 2000; both are
    // overridden here. Queue 1000 sorts ahead of ordinary surfaces.
    d.zWrite = false;
    d.renderQueue = 1000;
    list.push_back(std::move(d));
  }
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders;
  for (auto& d : list) {
    // The key is copied out first, because moving d into the shader would leave d.name
    // unspecified.
    std::string name = d.name;
    shaders[name] = std::make_shared<const Shader>(std::move(d));
  }
  return shaders;
}

std::map<std::string, std::shared_ptr<const Shader>, std::less<>>& Registry() {
  static auto shaders = BuiltIns();
  return shaders;
}

}  // namespace

// The initialisers read description_, which works because it is declared before the ids in the
// class; keep that order.
Shader::Shader(ShaderDescription description)
    : description_(std::move(description)),
      colorId_(PropertyToID(description_.colorProperty)),
      textureId_(PropertyToID(description_.textureProperty)) {
  for (const auto& name : description_.properties) propertyIds_.push_back(PropertyToID(name));
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  auto& shaders = Registry();
  if (auto it = shaders.find(name); it != shaders.end()) return it->second;
  // Remembers the names already warned about, so a lookup repeated every frame logs once. A name
  // registered later is found above and never gets here.
  static std::set<std::string, std::less<>> reported;
  if (reported.emplace(name).second) Log::Warning("Shader '" + std::string(name) + "' not found");
  return nullptr;
}

void Shader::Register(ShaderDescription description) {
  std::string name = description.name;
  // Replacing an entry does not touch shaders already handed out: holders of the old pointer keep
  // the old description.
  Registry()[name] = std::make_shared<const Shader>(std::move(description));
}

bool Shader::HasProperty(int id) const {
  return std::find(propertyIds_.begin(), propertyIds_.end(), id) != propertyIds_.end();
}

int Shader::FindPass(std::string_view passName) const {
  const auto& passes = description_.passes;
  for (std::size_t i = 0; i < passes.size(); ++i)
    if (passes[i].name == passName) return static_cast<int>(i);
  return -1;
}

int Shader::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  std::string key(name);
  if (auto it = n.ids.find(key); it != n.ids.end()) return it->second;
  // Ids count up from 0 in order of first use, so 0 is a valid id and the numbers can differ
  // between runs.
  int id = static_cast<int>(n.names.size());
  n.names.push_back(key);
  n.ids.emplace(std::move(key), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  // Static, so that an unknown id can still return a reference. References to real names point
  // into a vector that PropertyToID may grow, so copy the name before interning more.
  static const std::string kNone;
  const auto& names = Names().names;
  return id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(id)] : kNone;
}

void Shader::SetGlobalFloat(int id, float value) { G().floats[id] = value; }
float Shader::GetGlobalFloat(int id) {
  auto it = G().floats.find(id);
  return it == G().floats.end() ? 0.0f : it->second;
}
void Shader::SetGlobalColor(int id, Color value) { G().colors[id] = value; }
Color Shader::GetGlobalColor(int id) {
  auto it = G().colors.find(id);
  return it == G().colors.end() ? Color::clear : it->second;
}
void Shader::SetGlobalVector(int id, Vector4 value) { G().vectors[id] = value; }
Vector4 Shader::GetGlobalVector(int id) {
  auto it = G().vectors.find(id);
  return it == G().vectors.end() ? Vector4::zero : it->second;
}
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture2D> texture) {
  if (texture) {
    G().textures[id] = std::move(texture);
  } else {
    // Erasing keeps null pointers out of the map.
    G().textures.erase(id);
  }
}
std::shared_ptr<Texture2D> Shader::GetGlobalTexture(int id) {
  auto it = G().textures.find(id);
  return it == G().textures.end() ? nullptr : it->second;
}

// Keywords are a set, not a count: enabling one twice still takes a single disable to turn it off.
void Shader::EnableKeyword(std::string_view keyword) { G().keywords.emplace(keyword); }
void Shader::DisableKeyword(std::string_view keyword) {
  if (auto it = G().keywords.find(keyword); it != G().keywords.end()) G().keywords.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view keyword) { return G().keywords.contains(keyword); }

// Property ids and registered shaders survive, so ids cached by callers stay usable.
void Shader::ResetGlobals() { G() = Globals{}; }

}  // namespace engine
