/*
 * Keeps a material's property values in maps keyed by the shader's integer property ids, and
 * converts them to and from JSON, where they are keyed by name. Getters fall back to a default
 * when an id has no entry, and the value setters store the entry and raise the version. Loading
 * goes from a file's text through JSON parsing to FromJson, which picks the shader first because
 * the short forms for colour and main texture need its ids. Failures on the way are logged and
 * give null.
 */
#include "engine/render/material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/image/sprite.h"
#include "engine/log.h"
#include "engine/templates.h"

namespace engine {
namespace {

// Both constructors and SetShader pass through here, because the rest of the class uses shader_
// without a null check.
std::shared_ptr<const Shader> OrStandard(std::shared_ptr<const Shader> shader) {
  return shader ? std::move(shader) : Shader::Find("Standard");
}

}  // namespace

Material::Material(std::shared_ptr<const Shader> shader) : shader_(OrStandard(std::move(shader))) {}

Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {}

// Copies the value maps, so later changes to either material don't reach the other, but the
// textures themselves stay shared. The copy drops the source key and counts versions from 1 again.
// The suffix is added once: an instance of "Road (Instance)" keeps that name.
std::shared_ptr<Material> Material::Instance(const Material& original) {
  auto copy = std::make_shared<Material>(original);
  copy->source_.clear();
  copy->version_ = 1;
  if (!copy->name_.ends_with(" (Instance)")) copy->name_ += " (Instance)";
  return copy;
}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
  shader_ = OrStandard(std::move(shader));
  ++version_;
}

// The value maps are not consulted: a float set for an id that neither the shader nor the file
// lists can be read back, yet this returns false for it.
bool Material::HasProperty(int id) const { return shader_->HasProperty(id) || declared_.contains(id); }

Color Material::GetColor(int id) const {
  if (auto it = colors_.find(id); it != colors_.end()) return it->second;
  // Ids are looked up on the first miss and kept for later calls.
  static const int kColor = Shader::PropertyToID("_Color");
  static const int kTint = Shader::PropertyToID("_TintColor");
  return id == kColor || id == kTint ? Color::white : Color::clear;
}

void Material::SetColor(int id, Color color) {
  colors_[id] = color;
  ++version_;
}

float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(int id, float value) {
  floats_[id] = value;
  ++version_;
}

Vector4 Material::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? Vector4::zero : it->second;
}

void Material::SetVector(int id, Vector4 value) {
  vectors_[id] = value;
  ++version_;
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
  // Creates the slot if needed, with offset (0, 0) and scale (1, 1), and otherwise leaves its
  // offset and scale as they were. The offset and scale setters work the same way, so a slot can
  // exist with a null texture.
  textures_[id].texture = std::move(texture);
  ++version_;
}

Vector2 Material::GetTextureOffset(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

Vector2 Material::GetTextureScale(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

void Material::SetTextureOffset(int id, Vector2 offset) {
  textures_[id].offset = offset;
  ++version_;
}

void Material::SetTextureScale(int id, Vector2 scale) {
  textures_[id].scale = scale;
  ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
  // Finds first and erases by iterator, which lets the set compare against the view without
  // building a string.
  if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }

// Replaces the values rather than merging them: a property set here but not in the other is lost.
// Shader, name and source stay. The version moves on from this material's own count, so the change
// shows even if both had the same version.
void Material::CopyPropertiesFrom(const Material& other) {
  colors_ = other.colors_;
  floats_ = other.floats_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  declared_ = other.declared_;
  keywords_ = other.keywords_;
  renderQueue_ = other.renderQueue_;
  ++version_;
}

nlohmann::json Material::ToJson() const {
  using nlohmann::json;
  auto color = [](Color c) { return json::array({c.r, c.g, c.b, c.a}); };
  json j = json::object();
  j["name"] = name_;
  j["shader"] = shader_->name();
  // Negative means the shader's queue applies, so it is left out and reading the document back
  // keeps it that way.
  if (renderQueue_ >= 0) j["renderQueue"] = renderQueue_;
  json colors = json::object(), floats = json::object(), vectors = json::object(), textures = json::object(),
       offsets = json::object(), scales = json::object();
  for (const auto& [id, c] : colors_) colors[Shader::PropertyName(id)] = color(c);
  for (const auto& [id, f] : floats_) floats[Shader::PropertyName(id)] = f;
  for (const auto& [id, v] : vectors_) vectors[Shader::PropertyName(id)] = {v.x, v.y, v.z, v.w};
  // One slot is spread over three blocks. A slot where just the scale was set to (2, 2) writes a
  // null texture, offset [0, 0] and scale [2, 2].
  for (const auto& [id, slot] : textures_) {
    const std::string& name = Shader::PropertyName(id);
    textures[name] = slot.texture ? json(KeyOf(slot.texture)) : json(nullptr);
    offsets[name] = {slot.offset.x, slot.offset.y};
    scales[name] = {slot.scale.x, slot.scale.y};
  }
  json declared = json::array();
  for (int id : declared_) declared.push_back(Shader::PropertyName(id));
  j["colors"] = std::move(colors);
  j["floats"] = std::move(floats);
  j["vectors"] = std::move(vectors);
  j["textures"] = std::move(textures);
  j["textureOffsets"] = std::move(offsets);
  j["textureScales"] = std::move(scales);
  j["properties"] = std::move(declared);
  j["keywords"] = json(std::vector<std::string>(keywords_.begin(), keywords_.end()));
  return j;
}

// Fills the maps directly instead of through the setters, so a freshly read material is still at
// version 1. The short forms are read before the named blocks, so a named value wins: with "color"
// red and "_Color" blue under "colors", a shader whose colour id is "_Color" ends up blue.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, std::string_view what) {
  if (!j.is_object()) {
    Log::Error("Material '" + std::string(what) + "': not a JSON object");
    return nullptr;
  }
  std::string shaderName = "Standard";
  fields::Read(j, "shader", shaderName);
  auto material = std::make_shared<Material>(shaderName);
  material->name_ = std::string(what);
  fields::Read(j, "name", material->name_);
  fields::Read(j, "renderQueue", material->renderQueue_);
  // Turns a name into its id and records it, so HasProperty answers true even if the shader lacks
  // the property.
  auto declare = [&](const std::string& name) {
    int id = Shader::PropertyToID(name);
    material->declared_.insert(id);
    return id;
  };
  auto loadTexture = [&](const nlohmann::json& key) -> std::shared_ptr<Texture2D> {
    // A null, non-string or empty key means no texture and is not logged.
    if (!key.is_string() || key.get<std::string>().empty()) return nullptr;
    return LoadTexture(key.get<std::string>());
  };
  auto readVector2 = [](const nlohmann::json& v, Vector2 fallback) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return fallback;
    return Vector2(v[0].get<float>(), v[1].get<float>());
  };
  // These ids depend on the shader, so "color" lands in "_TintColor" for a shader that uses that
  // as its colour.
  const int colorId = material->shader_->colorId();
  const int textureId = material->shader_->textureId();
  if (const auto& c = fields::Field(j, "color"); !c.is_null()) material->colors_[colorId] = fields::ToColor(c);
  if (const auto& t = fields::Field(j, "mainTexture"); !t.is_null()) material->textures_[textureId].texture = loadTexture(t);
  if (const auto& o = fields::Field(j, "mainTextureOffset"); !o.is_null())
    material->textures_[textureId].offset = readVector2(o, {0, 0});
  if (const auto& s = fields::Field(j, "mainTextureScale"); !s.is_null())
    material->textures_[textureId].scale = readVector2(s, {1, 1});
  auto each = [&](const char* key, auto&& fn) {
    const auto& block = fields::Field(j, key);
    // A missing block, or one that isn't an object, is skipped and the rest of the document still
    // loads.
    if (!block.is_object()) return;
    for (auto it = block.begin(); it != block.end(); ++it) fn(it.key(), it.value());
  };
  each("colors", [&](const std::string& name, const nlohmann::json& v) { material->colors_[declare(name)] = fields::ToColor(v); });
  each("floats", [&](const std::string& name, const nlohmann::json& v) {
    // A value that isn't a number is ignored entirely, and its name is not declared either.
    if (v.is_number()) material->floats_[declare(name)] = v.get<float>();
  });
  each("vectors", [&](const std::string& name, const nlohmann::json& v) {
    Vector4 out;
    // Takes up to four numbers and ignores extras: [1, 0.5] sets the first two and leaves the
    // others at their defaults. A value that isn't an array still declares the name.
    if (v.is_array())
      for (std::size_t i = 0; i < 4 && i < v.size(); ++i)
        if (v[i].is_number()) out[static_cast<int>(i)] = v[i].get<float>();
    material->vectors_[declare(name)] = out;
  });
  // The three texture blocks write different fields of the same slot, so their order doesn't
  // matter and one may be given without the others.
  each("textures", [&](const std::string& name, const nlohmann::json& v) {
    material->textures_[declare(name)].texture = loadTexture(v);
  });
  each("textureOffsets", [&](const std::string& name, const nlohmann::json& v) {
    material->textures_[declare(name)].offset = readVector2(v, {0, 0});
  });
  each("textureScales", [&](const std::string& name, const nlohmann::json& v) {
    material->textures_[declare(name)].scale = readVector2(v, {1, 1});
  });
  std::vector<std::string> list;
  fields::Read(j, "properties", list);
  // Names listed without a value become known to HasProperty, while the getters still return their
  // defaults.
  for (const auto& name : list) declare(name);
  list.clear();
  fields::Read(j, "keywords", list);
  for (const auto& keyword : list) material->keywords_.insert(keyword);
  return material;
}

std::shared_ptr<Material> Material::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Material '" + file.string() + "': cannot be read");
    return nullptr;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions turned off, bad text gives a discarded value, which is checked below, instead
  // of a throw.
  auto j = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error("Material '" + file.string() + "': not valid JSON");
    return nullptr;
  }
  // The file name without its extension serves as the name when the document gives none:
  // "road.mat" becomes "road".
  auto material = FromJson(j, file.stem().string());
  if (material) material->SetSource(PackagedKey(file));
  return material;
}

std::shared_ptr<Material> LoadMaterial(std::string_view key) {
  // An empty key means no material was asked for, so it is null without a log entry.
  if (key.empty()) return nullptr;
  // Memory keys name objects that exist only while the program runs, so they are looked up among
  // those and never passed to Assets.
  if (IsMemoryKey(key)) {
    auto material = FindInMemory<Material>(key);
    if (!material) Log::Error("Material '" + std::string(key) + "' is gone");
    return material;
  }
  auto material = Assets::Load<Material>(key);
  if (!material) Log::Error("Material '" + std::string(key) + "' not found");
  return material;
}

}  // namespace engine
