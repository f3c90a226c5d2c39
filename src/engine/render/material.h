#pragma once
// Materials: a shader and the values of its properties (colours, floats, vectors, textures with offset and
// scale), and keywords. A material is shared by every renderer that names it; Renderer::material() gives a
// renderer its own copy, so tinting one racer tints no other.
//
// Material files (".mat", JSON), by address or resource path:
//
//   {"shader": "Standard", "color": [1, 0, 0, 1], "mainTexture": "Textures/road",
//    "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1], "renderQueue": 2000,
//    "floats": {"_EnableSpecular": 1}, "colors": {"_TintColor": [1, 1, 1, 0.5]},
//    "vectors": {"_Wind": [1, 0, 0, 0]}, "textures": {"_Mask": "Textures/mask"},
//    "keywords": ["_EMISSION"]}
//
// Every property the file gives counts as one its shader has, besides the shader's own.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/image/texture2d.h"
#include "engine/math/math.h"
#include "engine/render/shader.h"

namespace engine {

class Material {
 public:
  // With an unknown or null shader the material draws as "Standard".
  explicit Material(std::shared_ptr<const Shader> shader);
  explicit Material(std::string_view shaderName);
  // A copy with the same shader, values and keywords, and "(Instance)" after the name.
  static std::shared_ptr<Material> Instance(const Material& original);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<const Shader> shader);

  // The shader's properties and those the material's file listed.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

  // Unset colours read white for "_Color" and "_TintColor", else clear; unset floats read 0.
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  void SetColor(int id, Color color);
  void SetColor(std::string_view name, Color color) { SetColor(Shader::PropertyToID(name), color); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
  void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
  void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  void SetVector(int id, Vector4 value);
  void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
  std::shared_ptr<Texture2D> GetTexture(int id) const;
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  void SetTexture(int id, std::shared_ptr<Texture2D> texture);
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
  }
  Vector2 GetTextureOffset(int id) const;
  Vector2 GetTextureScale(int id) const;
  void SetTextureOffset(int id, Vector2 offset);
  void SetTextureScale(int id, Vector2 scale);
  void SetTextureOffset(std::string_view name, Vector2 offset) { SetTextureOffset(Shader::PropertyToID(name), offset); }
  void SetTextureScale(std::string_view name, Vector2 scale) { SetTextureScale(Shader::PropertyToID(name), scale); }

  // The shader's colour ("_Color", or "_TintColor" for particles) and main texture ("_MainTex").
  Color color() const { return GetColor(shader_->colorId()); }
  void SetColor(Color color) { SetColor(shader_->colorId(), color); }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(shader_->textureId()); }
  void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(shader_->textureId(), std::move(texture)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset(shader_->textureId()); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset(shader_->textureId(), offset); }
  Vector2 mainTextureScale() const { return GetTextureScale(shader_->textureId()); }
  void SetMainTextureScale(Vector2 scale) { SetTextureScale(shader_->textureId(), scale); }

  void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

  // The shader's queue unless set; below 2500 draws opaque (front to back), from 2500 transparent.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  void CopyPropertiesFrom(const Material& other);

  // The file form above (a memory key for a texture made at run time).
  nlohmann::json ToJson() const;
  // Null (logged) for a document that is not a material.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j, std::string_view what);
  static std::shared_ptr<Material> LoadFile(const std::filesystem::path& file);

  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }
  // Bumped by every change, for the renderer's batching.
  std::uint64_t version() const { return version_; }

 private:
  struct TextureSlot {
    std::shared_ptr<Texture2D> texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };

  std::string name_;
  std::string source_;
  std::shared_ptr<const Shader> shader_;
  std::map<int, Color> colors_;
  std::map<int, float> floats_;
  std::map<int, Vector4> vectors_;
  std::map<int, TextureSlot> textures_;
  std::set<int> declared_;
  std::set<std::string, std::less<>> keywords_;
  int renderQueue_ = -1;
  std::uint64_t version_ = 1;
};

// A material by address, resource path or memory key; null (logged) when missing.
std::shared_ptr<Material> LoadMaterial(std::string_view key);

}  // namespace engine
