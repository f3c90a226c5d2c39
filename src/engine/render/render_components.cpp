// Template readers and descriptions of the render components, the asset loaders for meshes and
// materials, and the render step's place in the frame.
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/vignetting.h"
#include "engine/templates.h"

namespace engine {
namespace {

std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}

Json ColorJson(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

// Enum fields by name or by number.
template <class E, std::size_t N>
void ReadEnum(const Json& j, std::string_view key, E& out, const std::array<std::string_view, N>& names) {
  const Json& f = fields::Field(j, key);
  if (f.is_string()) {
    auto it = std::find(names.begin(), names.end(), f.get<std::string>());
    if (it != names.end()) {
      out = static_cast<E>(it - names.begin());
    } else {
      Log::Warning("Unknown value '" + f.get<std::string>() + "' for '" + std::string(key) + "'");
    }
  } else if (f.is_number_integer()) {
    int v = f.get<int>();
    if (v >= 0 && v < static_cast<int>(N)) out = static_cast<E>(v);
  }
}

constexpr std::array<std::string_view, 4> kClearFlags{"Skybox", "SolidColor", "Depth", "Nothing"};
constexpr std::array<std::string_view, 3> kLightTypes{"Directional", "Point", "Spot"};
constexpr std::array<std::string_view, 3> kShadows{"None", "Hard", "Soft"};

// A culling mask is a number or a list of layer numbers.
void ReadMask(const Json& j, std::string_view key, int& mask) {
  const Json& f = fields::Field(j, key);
  if (f.is_number_integer()) {
    mask = static_cast<int>(f.get<long long>());
  } else if (f.is_array()) {
    mask = 0;
    for (const auto& layer : f)
      if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() < 32) mask |= 1 << layer.get<int>();
  }
}

void ReadCamera(Camera& c, const Json& j, TemplateContext&) {
  bool ortho = c.orthographic();
  float fov = c.fieldOfView(), size = c.orthographicSize(), nearClip = c.nearClipPlane(), farClip = c.farClipPlane(),
        depth = c.depth();
  CameraClearFlags flags = c.clearFlags();
  Color background = c.backgroundColor();
  int mask = c.cullingMask();
  fields::Read(j, "orthographic", ortho);
  fields::Read(j, "fieldOfView", fov);
  fields::Read(j, "orthographicSize", size);
  fields::Read(j, "nearClipPlane", nearClip);
  fields::Read(j, "farClipPlane", farClip);
  fields::Read(j, "depth", depth);
  ReadEnum(j, "clearFlags", flags, kClearFlags);
  fields::Read(j, "backgroundColor", background);
  ReadMask(j, "cullingMask", mask);
  Vector4 rect(c.rect().x, c.rect().y, c.rect().width, c.rect().height);
  fields::Read(j, "rect", rect);
  c.SetOrthographic(ortho);
  c.SetFieldOfView(fov);
  c.SetOrthographicSize(size);
  c.SetNearClipPlane(nearClip);
  c.SetFarClipPlane(farClip);
  c.SetDepth(depth);
  c.SetClearFlags(flags);
  c.SetBackgroundColor(background);
  c.SetCullingMask(mask);
  c.SetRect({rect.x, rect.y, rect.z, rect.w});
}

void ReadMeshFilter(MeshFilter& f, const Json& j, TemplateContext&) {
  std::string key;
  fields::Read(j, "mesh", key);
  if (!key.empty()) f.SetSharedMesh(LoadMesh(key));
}

void ReadMeshRenderer(MeshRenderer& r, const Json& j, TemplateContext&) { r.ReadFields(j); }

void ReadSkinned(SkinnedMeshRenderer& r, const Json& j, TemplateContext& context) {
  r.ReadFields(j);
  std::string key;
  fields::Read(j, "mesh", key);
  if (!key.empty()) r.SetSharedMesh(LoadMesh(key));
  if (const Json& bones = fields::Field(j, "bones"); bones.is_array()) {
    auto list = std::make_shared<std::vector<Ref<Node>>>(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i)
      context.ResolveNode(bones[i], [list, i](Node* node) { (*list)[i] = node; });
    Ref<SkinnedMeshRenderer> self(&r);
    context.AfterResolve([self, list] {
      if (self) self->SetBones(*list);
    });
  }
  Ref<SkinnedMeshRenderer> self(&r);
  context.ResolveNode(fields::Field(j, "rootBone"), [self](Node* node) {
    if (self) self->SetRootBone(node);
  });
}

void ReadLight(Light& l, const Json& j, TemplateContext&) {
  LightType type = l.type();
  LightShadows shadows = l.shadows();
  Color color = l.color();
  float intensity = l.intensity();
  ReadEnum(j, "lightType", type, kLightTypes);
  ReadEnum(j, "shadows", shadows, kShadows);
  fields::Read(j, "color", color);
  fields::Read(j, "intensity", intensity);
  l.SetType(type);
  l.SetShadows(shadows);
  l.SetColor(color);
  l.SetIntensity(intensity);
}

void ReadVignetting(Vignetting& v, const Json& j, TemplateContext&) {
  float intensity = v.intensity(), blur = v.blur(), spread = v.blurSpread(), aberration = v.chromaticAberration();
  fields::Read(j, "intensity", intensity);
  fields::Read(j, "blur", blur);
  fields::Read(j, "blurSpread", spread);
  fields::Read(j, "chromaticAberration", aberration);
  v.SetIntensity(intensity);
  v.SetBlur(blur);
  v.SetBlurSpread(spread);
  v.SetChromaticAberration(aberration);
}

HALVIK_COMPONENT(Camera, ReadCamera);
HALVIK_COMPONENT(MeshFilter, ReadMeshFilter);
HALVIK_COMPONENT(MeshRenderer, ReadMeshRenderer);
HALVIK_COMPONENT(SkinnedMeshRenderer, ReadSkinned);
HALVIK_COMPONENT(Light, ReadLight);
HALVIK_COMPONENT(ParticleSystemRenderer, [](ParticleSystemRenderer& r, const Json& j, TemplateContext&) { r.ReadFields(j); });
HALVIK_COMPONENT(Vignetting, ReadVignetting);

[[maybe_unused]] const bool kRenderLoadersRegistered = [] {
  Assets::RegisterLoader<Mesh>({".obj"}, &Mesh::LoadFile, "mesh");
  Assets::RegisterLoader<Material>({".mat"}, &Material::LoadFile, "material");
  return true;
}();

// Joins the frame: draws when a device is open, and drops the scene-wide drawing state on reset.
class RenderSystem final : public EngineSystem {
 public:
  void Render() override {
    if (Graphics::available()) Graphics::RenderFrame();
  }
  void Reset() override {
    Shader::ResetGlobals();
    RenderSettings::Reset();
    RenderTexture::ClearTemporaryPool();
  }
};

[[maybe_unused]] const bool kRenderSystemAdded = [] {
  static RenderSystem system;
  // After every other system, so the frame's state is final when it draws.
  Engine::AddSystem(&system, 1000);
  return true;
}();

}  // namespace

Json Camera::Describe(const Node&) const {
  Json j = Json::object();
  j["orthographic"] = orthographic_;
  j["fieldOfView"] = fieldOfView_;
  j["orthographicSize"] = orthographicSize_;
  j["nearClipPlane"] = near_;
  j["farClipPlane"] = far_;
  j["depth"] = depth_;
  j["clearFlags"] = kClearFlags[static_cast<std::size_t>(clearFlags_)];
  j["backgroundColor"] = ColorJson(backgroundColor_);
  j["cullingMask"] = cullingMask_;
  j["rect"] = {rect_.x, rect_.y, rect_.width, rect_.height};
  return j;
}

void Light::OnCreate() { Lights().push_back(this); }
Light::~Light() { std::erase(Lights(), this); }

Light* Light::First() {
  for (Light* light : Lights())
    if (!light->destroyPending() && light->isActiveAndEnabled()) return light;
  return nullptr;
}

Light* Light::Sun() {
  for (Light* light : Lights())
    if (!light->destroyPending() && light->isActiveAndEnabled() && light->type() == LightType::Directional) return light;
  return nullptr;
}

Json Light::Describe(const Node&) const {
  Json j = Json::object();
  j["lightType"] = kLightTypes[static_cast<std::size_t>(type_)];
  j["shadows"] = kShadows[static_cast<std::size_t>(shadows_)];
  j["color"] = ColorJson(color_);
  j["intensity"] = intensity_;
  return j;
}

bool Vignetting::HasEffect() const {
  return intensity_ > 0.001f || (blur_ > 0.001f && blurSpread_ > 0.001f) || chromaticAberration_ > 0.001f;
}

Json Vignetting::Describe(const Node&) const {
  Json j = Json::object();
  j["intensity"] = intensity_;
  j["blur"] = blur_;
  j["blurSpread"] = blurSpread_;
  j["chromaticAberration"] = chromaticAberration_;
  return j;
}

}  // namespace engine
