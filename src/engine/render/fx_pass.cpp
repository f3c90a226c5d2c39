// Particles as camera-facing quads, and lines, trails and weapon ribbons as strips facing the camera,
// built on the CPU in world space every frame.
#include <algorithm>

#include "engine/fx/line_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/ribbon_mesh.h"
#include "engine/node.h"
#include "engine/render/gl_passes.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/scene.h"

namespace engine {
namespace {

// Built on first use and not at program start, then kept for good, so the pointers that MaterialOf
// gives out to it stay valid.
const Material& DefaultEffectMaterial() {
  static const Material material("Particles/Alpha Blended");
  return material;
}

// A null result means draw nothing and makes CollectEffects skip the effect; it arises when the
// renderer has no material set. A node without a ParticleSystemRenderer, as a line or trail may
// be, gets the default material instead. The pointer is borrowed, so the material must outlive the
// batch.
const Material* MaterialOf(const Node& node) {
  if (auto* r = node.Get<ParticleSystemRenderer>(); r && r->isActiveAndEnabled()) {
    auto m = r->sharedMaterial();
    return m ? m.get() : nullptr;
  }
  return &DefaultEffectMaterial();
}

int SortingOrderOf(const Node& node) {
  auto* r = node.Get<ParticleSystemRenderer>();
  return r ? r->sortingOrder() : 0;
}

// Exactly one pointer is set in each entry that Walk makes, and CollectEffects relies on that to
// pick the component.
struct Effect {
  ParticleSystem* particles = nullptr;
  LineRenderer* line = nullptr;
  TrailRenderer* trail = nullptr;
  RibbonTrail* ribbon = nullptr;
};

// Depth first, a node before its children. An inactive or dying node ends the walk there, so its
// whole subtree is left out. A node with several effects yields one entry for each.
void Walk(const Node& node, std::vector<Effect>& out) {
  if (!node.activeInHierarchy() || node.destroyPending()) return;
  for (const auto& c : node.components()) {
    if (!c->enabled() || c->destroyPending()) continue;
    Component* component = c.get();
    if (auto* p = dynamic_cast<ParticleSystem*>(component)) {
      // Empty systems are dropped here because CollectEffects later divides by the number of
      // particles; strips likewise need two points to have any length.
      if (p->particleCount() > 0) out.push_back({p, nullptr, nullptr, nullptr});
    } else if (auto* l = dynamic_cast<LineRenderer*>(component)) {
      if (l->positionCount() >= 2) out.push_back({nullptr, l, nullptr, nullptr});
    } else if (auto* t = dynamic_cast<TrailRenderer*>(component)) {
      if (t->positionCount() >= 2) out.push_back({nullptr, nullptr, t, nullptr});
    } else if (auto* r = dynamic_cast<RibbonTrail*>(component)) {
      if (r->sampleCount() >= 2) out.push_back({nullptr, nullptr, nullptr, r});
    }
  }
  for (int i = 0; i < node.ChildCount(); ++i) Walk(*node.Child(i), out);
}

std::vector<Effect> AllEffects() {
  std::vector<Effect> out;
  for (int i = 0; i < Scenes::LoadedCount(); ++i)
    for (const auto& root : Scenes::At(i).roots()) Walk(*root, out);
  return out;
}

// Appends a baked strip to a batch. Indices count from the strip's own first vertex, so they are
// shifted by what the batch already holds: with 8 vertices present, index 2 becomes 10. Missing
// colours count as white and missing texture coordinates as zero.
void AddRibbon(const RibbonMesh& mesh, gl::WorldBatch& batch, Color tint) {
  auto base = static_cast<std::uint32_t>(batch.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
    Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2();
    batch.vertices.push_back(gl::MakeVertex(mesh.vertices[i], Vector3::up, uv, Color32(c * tint)));
  }
  for (std::uint32_t index : mesh.indices) batch.indices.push_back(base + index);
}

}  // namespace

// Starts from a point at the node's position, so that point is inside the result even when there
// are no particles. Each particle then adds a cube as wide as its size.
Bounds ParticleSystemRenderer::bounds() const {
  Bounds b(node().position(), Vector3::zero);
  if (auto* p = node().Get<ParticleSystem>()) {
    for (const Particle& particle : p->particles()) {
      Bounds one(p->WorldPosition(particle), Vector3::one * particle.size);
      b.Encapsulate(one);
    }
  } else if (auto* l = node().Get<LineRenderer>()) {
    for (int i = 0; i < l->positionCount(); ++i) b.Encapsulate(l->WorldPosition(i));
  } else if (auto* t = node().Get<TrailRenderer>()) {
    for (int i = 0; i < t->positionCount(); ++i) b.Encapsulate(t->GetPosition(i));
  }
  return b;
}

namespace gl {

// Appends one batch per visible effect to `out` without clearing it. The strip buffer is declared
// outside the loop and cleared for each use, so one object serves all the strips.
void CollectEffects(const CameraView& view, std::vector<WorldBatch>& out) {
  RibbonMesh ribbon;
  for (const Effect& e : AllEffects()) {
    Component* component = e.particles ? static_cast<Component*>(e.particles)
                           : e.line    ? static_cast<Component*>(e.line)
                           : e.trail   ? static_cast<Component*>(e.trail)
                                       : static_cast<Component*>(e.ribbon);
    const Node& node = component->node();
    // Layers are bit numbers: layer 5 is drawn only if the mask contains 32.
    if (!(view.cullingMask & (1 << node.layer()))) continue;
    const Material* material = MaterialOf(node);
    if (!material) continue;
    WorldBatch batch;
    batch.material = material;
    batch.sortingOrder = SortingOrderOf(node);
    Vector3 centre = node.position();
    if (e.particles) {
      const auto& particles = e.particles->particles();
      batch.vertices.reserve(particles.size() * 4);
      batch.indices.reserve(particles.size() * 6);
      Vector3 sum;
      for (const Particle& p : particles) {
        Vector3 at = e.particles->WorldPosition(p);
        sum += at;
        float half = p.size * 0.5f;
        // Half-size steps along the camera's own right and up axes turn the quad to face the view
        // whatever the node's rotation.
        Vector3 r = view.right * half, u = view.up * half;
        Color32 c(p.color);
        auto base = static_cast<std::uint32_t>(batch.vertices.size());
        Vector3 n = -view.forward;
        batch.vertices.push_back(MakeVertex(at - r - u, n, {0, 0}, c));
        batch.vertices.push_back(MakeVertex(at - r + u, n, {0, 1}, c));
        batch.vertices.push_back(MakeVertex(at + r + u, n, {1, 1}, c));
        batch.vertices.push_back(MakeVertex(at + r - u, n, {1, 0}, c));
        // The corners run bottom left, top left, top right, bottom right, so both triangles are
        // clockwise on screen, the winding that Device::Init declares as front.
        batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
      // The mean particle position, since particles may have drifted far from the node they came
      // from.
      centre = sum / static_cast<float>(particles.size());
    } else {
      ribbon.Clear();
      // Strips face the camera: seen along the view direction.
      Vector3 facing = -view.forward;
      if (e.line) e.line->BakeMesh(ribbon, facing);
      if (e.trail) e.trail->BakeMesh(ribbon, facing);
      if (e.ribbon) e.ribbon->BakeMesh(ribbon);
      // A strip can bake to nothing, and stopping here also keeps the average below from dividing
      // by zero.
      if (ribbon.indices.empty()) continue;
      AddRibbon(ribbon, batch, Color::white);
      Vector3 sum;
      for (const auto& v : ribbon.vertices) sum += v;
      centre = sum / static_cast<float>(ribbon.vertices.size());
    }
    // Straight-line distance from the camera to the effect's centre, one value for the whole
    // batch, so its particles are not ordered among themselves.
    batch.distance = (centre - view.position).magnitude();
    out.push_back(std::move(batch));
  }
}

}  // namespace gl
}  // namespace engine
