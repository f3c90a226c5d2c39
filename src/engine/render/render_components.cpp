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
#include "engine/template_fields.h"
#include "engine/templates.h"

namespace engine {
namespace {

// Holds every created light in order of creation, without owning them. Being a local static, the
// list exists as soon as the first caller needs it, whatever the order of static initialisation.
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}

// Enum fields by name or by number.
template <class E, std::size_t N>
void ReadEnum(const Json& j, std::string_view key, E& out, const std::array<std::string_view, N>& names) {
  // Changes out only for a known name or a number from 0 to N - 1; otherwise the caller's value
  // stands. A name's position in the table becomes the enum value, so "Point" in kLightTypes gives
  // 1. Only an unknown name is logged.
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

// The order in these tables has to match the enumerators, counted from 0, because reading casts a
// position to the enum and writing uses the enum as a position. A value added to the enum needs
// its name here too.
constexpr std::array<std::string_view, 4> kClearFlags{"Skybox", "SolidColor", "Depth", "Nothing"};
constexpr std::array<std::string_view, 3> kLightTypes{"Directional", "Point", "Spot"};
constexpr std::array<std::string_view, 3> kShadows{"None", "Hard", "Soft"};

// A culling mask is a number or a list of layer numbers.
void ReadMask(const Json& j, std::string_view key, int& mask) {
  const Json& f = fields::Field(j, key);
  if (f.is_number_integer()) {
    // Read as 64 bits and then narrowed, so a mask written unsigned works: 4294967295 becomes -1,
    // which has all 32 bits set.
    mask = static_cast<int>(f.get<long long>());
  } else if (f.is_array()) {
    // A list replaces the mask instead of adding to it: [0, 3] gives 1 + 8 = 9, and an empty list
    // gives 0. Entries that are not whole numbers from 0 to 31 are skipped.
    mask = 0;
    for (const auto& layer : f)
      if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() < 32) mask |= 1 << layer.get<int>();
  }
}

// An enumeration read by member name or number and written by name, through a getter and a setter.
template <class T, class E, std::size_t N>
TemplateField NamedEnum(std::string key, const std::array<std::string_view, N>& names, E (T::*get)() const,
                        void (T::*set)(E)) {
  // The key is moved into the field on the next line, so the reader needs its own copy. The name
  // table is captured by reference and must outlive the field, which the constants above do.
  std::string name = key;
  return {std::move(key),
          [name, &names, get, set](Component& c, const Json& j, TemplateContext&) {
            T& self = static_cast<T&>(c);
            // Starting from the current value means an unreadable entry sets the component to what
            // it already had.
            E value = (self.*get)();
            ReadEnum(j, name, value, names);
            (self.*set)(value);
          },
          [&names, get](const Component& c, const Node&) -> Json {
            return names[static_cast<std::size_t>((static_cast<const T&>(c).*get)())];
          }};
}

// The one list serves both the component's registration and Camera::Describe, so a field added
// here is read and written under the same key. It is built on the first call and then shared by
// reference.
const FieldList& CameraFields() {
  static const FieldList list{
      fields::Property<Camera>("orthographic", &Camera::orthographic, &Camera::SetOrthographic),
      fields::Property<Camera>("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView),
      fields::Property<Camera>("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize),
      fields::Property<Camera>("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane),
      fields::Property<Camera>("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane),
      fields::Property<Camera>("depth", &Camera::depth, &Camera::SetDepth),
      NamedEnum<Camera>("clearFlags", kClearFlags, &Camera::clearFlags, &Camera::SetClearFlags),
      fields::Property<Camera>("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor),
      fields::Custom<Camera>(
          "cullingMask",
          [](Camera& c, const Json& j, const std::string& key, TemplateContext&) {
            // Begins with the present mask, which ReadMask leaves alone when the entry is neither
            // a number nor a list.
            int mask = c.cullingMask();
            ReadMask(j, key, mask);
            c.SetCullingMask(mask);
          },
          [](const Camera& c, const Node&) -> Json { return c.cullingMask(); }),
      fields::Custom<Camera>(
          "rect",
          [](Camera& c, const Json& j, const std::string& key, TemplateContext&) {
            // The rectangle travels as a four-part vector, with width in z and height in w. The
            // writer below packs it in the same order, and the two must stay matched.
            Vector4 rect(c.rect().x, c.rect().y, c.rect().width, c.rect().height);
            fields::Read(j, key, rect);
            c.SetRect({rect.x, rect.y, rect.z, rect.w});
          },
          [](const Camera& c, const Node&) {
            Rect r = c.rect();
            return fields::ToJson(Vector4(r.x, r.y, r.width, r.height));
          }),
  };
  return list;
}

// The key is "lightType" because "type" already names the component in a template entry.
const FieldList& LightFields() {
  static const FieldList list{
      NamedEnum<Light>("lightType", kLightTypes, &Light::type, &Light::SetType),
      NamedEnum<Light>("shadows", kShadows, &Light::shadows, &Light::SetShadows),
      fields::Property<Light>("color", &Light::color, &Light::SetColor),
      fields::Property<Light>("intensity", &Light::intensity, &Light::SetIntensity),
  };
  return list;
}

const FieldList& VignettingFields() {
  static const FieldList list{
      fields::Property<Vignetting>("intensity", &Vignetting::intensity, &Vignetting::SetIntensity),
      fields::Property<Vignetting>("blur", &Vignetting::blur, &Vignetting::SetBlur),
      fields::Property<Vignetting>("blurSpread", &Vignetting::blurSpread, &Vignetting::SetBlurSpread),
      fields::Property<Vignetting>("chromaticAberration", &Vignetting::chromaticAberration,
                                   &Vignetting::SetChromaticAberration),
  };
  return list;
}

HALVIK_COMPONENT(Camera, CameraFields());
HALVIK_COMPONENT(MeshFilter, MeshFilter::TemplateFields());
HALVIK_COMPONENT(MeshRenderer, Renderer::TemplateFields());
HALVIK_COMPONENT(SkinnedMeshRenderer, SkinnedMeshRenderer::TemplateFields());
HALVIK_COMPONENT(Light, LightFields());
// Adds no fields of its own: it registers the same Renderer list as MeshRenderer, so a field added
// there appears on both.
HALVIK_COMPONENT(ParticleSystemRenderer, Renderer::TemplateFields());
HALVIK_COMPONENT(Vignetting, VignettingFields());

// The constant exists so that its initialiser runs at startup and registers the loaders. LoadMesh
// depends on this for OBJ files, which reach Mesh::LoadFile through Assets.
[[maybe_unused]] const bool kRenderLoadersRegistered = [] {
  Assets::RegisterLoader<Mesh>({".obj"}, &Mesh::LoadFile, "mesh");
  Assets::RegisterLoader<Material>({".mat"}, &Material::LoadFile, "material");
  return true;
}();

// Joins the frame: draws when a device is open, and drops the scene-wide drawing state on reset.
class RenderSystem final : public EngineSystem {
 public:
  void Render() override {
    // Without a device the frame runs on with drawing skipped.
    if (Graphics::available()) Graphics::RenderFrame();
  }
  void Reset() override {
    Shader::ResetGlobals();
    RenderSettings::Reset();
    RenderTexture::ClearTemporaryPool();
  }
};

[[maybe_unused]] const bool kRenderSystemAdded = [] {
  // The engine is handed a plain pointer, so the system has static storage to stay valid after
  // this initialiser returns.
  static RenderSystem system;
  // After every other system, so the frame's state is final when it draws.
  Engine::AddSystem(&system, 1000);
  return true;
}();

}  // namespace

Json Camera::Describe(const Node& root) const { return DescribeFields(*this, CameraFields(), root); }

// A light is listed from creation until its destructor runs, including while it is disabled or
// waiting to be destroyed. That is why the searches below test for both.
void Light::OnCreate() { Lights().push_back(this); }
Light::~Light() { std::erase(Lights(), this); }

// Returns the earliest created light that is active and not about to be destroyed, of whatever
// type, or null if there is none.
Light* Light::First() {
  for (Light* light : Lights())
    if (!light->destroyPending() && light->isActiveAndEnabled()) return light;
  return nullptr;
}

// Searches like First but accepts only directional lights, so a point light created earlier is
// passed over. Null means the scene has no active directional light.
Light* Light::Sun() {
  for (Light* light : Lights())
    if (!light->destroyPending() && light->isActiveAndEnabled() && light->type() == LightType::Directional) return light;
  return nullptr;
}

Json Light::Describe(const Node& root) const { return DescribeFields(*this, LightFields(), root); }

// Blur counts only when both its amount and its spread are above the threshold: blur 0.5 with
// spread 0 does nothing by itself. The other two settings each suffice alone.
bool Vignetting::HasEffect() const {
  return intensity_ > 0.001f || (blur_ > 0.001f && blurSpread_ > 0.001f) || chromaticAberration_ > 0.001f;
}

Json Vignetting::Describe(const Node& root) const { return DescribeFields(*this, VignettingFields(), root); }

}  // namespace engine
