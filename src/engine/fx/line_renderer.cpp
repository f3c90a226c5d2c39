/*
 * Keeps the points of lines, trails and ribbons and turns them into strip meshes. A line's points
 * are set by callers or a template, while trails and ribbons collect theirs in FxStep, which runs
 * between registration in OnCreate and removal in OnDestroy. The BakeMesh methods only read the
 * points, work out a colour for each and leave the geometry to RibbonMesh. Each type's
 * TemplateFields list is built once and also serves Describe.
 */
#include "engine/fx/line_renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/template_fields.h"

namespace engine {
namespace {

// The strip's fields, shared by lines and trails, before the type's own.
template <class T>
FieldList Strip(FieldList own) {
  // Members are taken as &T::name, so lines and trails need no common base, only these four names.
  return fields::Join(
      {
          fields::Member("startWidth", &T::startWidth),
          fields::Member("endWidth", &T::endWidth),
          fields::Member("startColor", &T::startColor),
          fields::Member("endColor", &T::endColor),
      },
      std::move(own));
}

}  // namespace

// LineRenderer

void LineRenderer::SetPositionCount(int count) {
  // A negative count must become 0 first, since the cast to size_t would turn -1 into a huge size.
  count = std::max(0, count);
  // Growing from 2 points to 4 puts points 2 and 3 on top of point 1, so the line looks the same
  // until SetPosition moves them.
  Vector3 fill = positions_.empty() ? Vector3::zero : positions_.back();
  positions_.resize(static_cast<std::size_t>(count), fill);
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  // Writing past the end is ignored and does not lengthen the line; SetPositionCount or
  // AddPosition does that.
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = position;
}

// For a bad index GetPosition yields zero, which in node space comes out as the node's own
// position, not the world origin.
Vector3 LineRenderer::WorldPosition(int index) const {
  Vector3 p = GetPosition(index);
  return useWorldSpace ? p : node().TransformPoint(p);
}

void LineRenderer::BakeMesh(RibbonMesh& mesh, Vector3 facing) const {
  std::vector<Vector3> points;
  std::vector<float> widths;
  std::vector<Color> colours;
  int n = positionCount();
  for (int i = 0; i < n; ++i) {
    // The fraction goes by index, not by length: three points get 0, 0.5 and 1 however they are
    // spaced, so widths from 1 to 0 give 1, 0.5, 0. A single point takes the start values, which
    // avoids dividing by zero.
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    points.push_back(WorldPosition(i));
    widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, t));
    colours.push_back(Color::LerpUnclamped(startColor, endColor, t));
  }
  mesh.BuildLine(points, widths, colours, facing);
}

Json LineRenderer::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

const FieldList& LineRenderer::TemplateFields() {
  static const FieldList list = Strip<LineRenderer>({
      fields::Member("useWorldSpace", &LineRenderer::useWorldSpace),
      fields::Custom<LineRenderer>(
          "positions",
          [](LineRenderer& self, const Json& j, const std::string& key, TemplateContext&) {
            // Anything but an array leaves the points as they are, whereas an empty array clears
            // them.
            if (const Json& points = fields::Field(j, key); points.is_array()) {
              self.positions_.clear();
              for (const Json& p : points) self.positions_.push_back(fields::ToVector3(p));
            }
          },
          [](const LineRenderer& self, const Node&) {
            Json points = Json::array();
            for (const Vector3& p : self.positions_) points.push_back(fields::ToJson(p));
            return points;
          }),
  });
  return list;
}

HALVIK_COMPONENT(LineRenderer, LineRenderer::TemplateFields());

// TrailRenderer

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return points_[static_cast<std::size_t>(index)].position;
}

// Ageing comes before adding, so a new point starts at age 0 and is first aged in the next step.
// Points keep ageing and dropping out after emission stops, which lets the trail fade away.
void TrailRenderer::FxStep(float dt) {
  for (Point& p : points_) p.age += dt;
  std::erase_if(points_, [this](const Point& p) { return p.age >= time; });
  if (!emitting) return;
  Vector3 at = node().position();
  // The distance is measured from the last point left, not from the last frame, so slow movement
  // adds up: with a spacing of 0.1 and 0.04 per frame, every third frame leaves a point. Once all
  // points have expired, an emitting trail starts again at the node even if it stands still.
  if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance)
    points_.push_back({at, 0.0f});
}

void TrailRenderer::BakeMesh(RibbonMesh& mesh, Vector3 facing) const {
  std::vector<Vector3> points;
  std::vector<float> widths;
  std::vector<Color> colours;
  for (const Point& p : points_) {
    // A lifetime of 0 or less counts as fully faded, which avoids the division. With time 5, a
    // point aged 2.5 gets 0.5, halfway between start and end.
    float t = time > 0.0f ? Mathf::Clamp01(p.age / time) : 1.0f;  // 0 at the node, 1 where it fades out
    points.push_back(p.position);
    widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, t));
    colours.push_back(Color::LerpUnclamped(startColor, endColor, t));
  }
  mesh.BuildLine(points, widths, colours, facing);
}

// Registration lasts until OnDestroy; while the component is disabled it stays listed and FxActive
// keeps it from being stepped.
void TrailRenderer::OnCreate() { fx::Register(this); }

void TrailRenderer::OnDestroy() { fx::Unregister(this); }

Json TrailRenderer::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

const FieldList& TrailRenderer::TemplateFields() {
  static const FieldList list = Strip<TrailRenderer>({
      fields::Member("time", &TrailRenderer::time),
      fields::Member("minVertexDistance", &TrailRenderer::minVertexDistance),
      fields::Member("emitting", &TrailRenderer::emitting),
  });
  return list;
}

HALVIK_COMPONENT(TrailRenderer, TrailRenderer::TemplateFields());

// RibbonTrail

void RibbonTrail::SetEmit(bool emit) {
  emit_ = emit;
  // Switching on reloads the countdown, even if emission was already on.
  if (emit_) emitLeft_ = emitTime_;
}

// Restarts the countdown but does not turn emission on; a negative time becomes 0, which means no
// limit.
void RibbonTrail::SetEmitTime(float seconds) {
  emitTime_ = std::max(0.0f, seconds);
  emitLeft_ = emitTime_;
}

// Samples carry no mark of the space they were stored in. Setting, changing or losing root while
// samples are held makes ToWorld read the old numbers in the new space.
Vector3 RibbonTrail::ToSpace(Vector3 world) const {
  const Node* space = root.get();
  return space ? space->InverseTransformPoint(world) : world;
}

Vector3 RibbonTrail::ToWorld(Vector3 point) const {
  const Node* space = root.get();
  return space ? space->TransformPoint(point) : point;
}

std::pair<Vector3, Vector3> RibbonTrail::GetSample(int index) const {
  if (index < 0 || index >= sampleCount()) return {};
  const Sample& s = samples_[static_cast<std::size_t>(index)];
  return {ToWorld(s.base), ToWorld(s.tip)};
}

void RibbonTrail::FxStep(float dt) {
  for (Sample& s : samples_) s.age += dt;
  std::erase_if(samples_, [this](const Sample& s) { return s.age >= lifeTime; });
  // The countdown runs before sampling, so the step that ends it adds no sample: with emitTime 0.1
  // and steps of 0.04 the rest is 0.06, 0.02, -0.02, and the third step turns emission off.
  if (emit_ && emitTime_ > 0.0f) {
    emitLeft_ -= dt;
    if (emitLeft_ <= 0.0f) emit_ = false;
  }
  const Node* b = base.get();
  const Node* t = tip.get();
  // Without a base or tip no sample is taken, but the ageing and countdown above have already run.
  if (!emit_ || !b || !t) return;
  Sample sample{ToSpace(b->position()), ToSpace(t->position()), 0.0f};
  if (!samples_.empty()) {
    const Sample& last = samples_.back();
    // Skipped only if both ends have barely moved, so a tip swinging around a still base is
    // sampled. Both samples are in root's space, so movement shared with root does not count.
    if (Vector3::Distance(last.tip, sample.tip) < minDistance && Vector3::Distance(last.base, sample.base) < minDistance)
      return;
  }
  samples_.push_back(sample);
}

void RibbonTrail::BakeMesh(RibbonMesh& mesh) const {
  std::vector<std::pair<Vector3, Vector3>> edges;
  std::vector<Color> colours;
  for (const Sample& s : samples_) {
    float t = lifeTime > 0.0f ? Mathf::Clamp01(s.age / lifeTime) : 1.0f;
    // Converted at every bake with root's present pose, which is what makes older samples follow
    // it.
    edges.emplace_back(ToWorld(s.base), ToWorld(s.tip));
    colours.push_back(Color::LerpUnclamped(startColor, endColor, t));
  }
  mesh.BuildEdges(edges, colours);
}

void RibbonTrail::OnCreate() {
  fx::Register(this);
  // Template fields write emit_ and emitTime_ directly, past the setters, so the countdown has to
  // be loaded here; otherwise a templated emitTime would run out on the first step.
  emitLeft_ = emitTime_;
}

void RibbonTrail::OnDestroy() { fx::Unregister(this); }

Json RibbonTrail::Describe(const Node& sceneRoot) const { return DescribeFields(*this, TemplateFields(), sceneRoot); }

const FieldList& RibbonTrail::TemplateFields() {
  // Builds the field for one node reference, so base, tip and root share the same reading and
  // writing code.
  auto node = [](std::string key, Ref<Node> RibbonTrail::*member) {
    return fields::Custom<RibbonTrail>(
        std::move(key),
        [member](RibbonTrail& self, const Json& j, const std::string& name, TemplateContext& context) {
          // The callback holds a Ref instead of a raw pointer, so if the trail is gone when the
          // node is resolved, nothing is written.
          context.ResolveNode(fields::Field(j, name), [ref = Ref<RibbonTrail>(&self), member](Node* n) {
            if (RibbonTrail* trail = ref.get()) trail->*member = Ref<Node>(n);
          });
        },
        [member](const RibbonTrail& self, const Node& sceneRoot) { return fields::NodeRef(sceneRoot, (self.*member).get()); });
  };
  static const FieldList list{
      node("base", &RibbonTrail::base),
      node("tip", &RibbonTrail::tip),
      node("root", &RibbonTrail::root),
      fields::Member("lifeTime", &RibbonTrail::lifeTime),
      fields::Member("minDistance", &RibbonTrail::minDistance),
      fields::Member("emit", &RibbonTrail::emit_),
      fields::Member("emitTime", &RibbonTrail::emitTime_),
      fields::Member("startColor", &RibbonTrail::startColor),
      fields::Member("endColor", &RibbonTrail::endColor),
  };
  return list;
}

HALVIK_COMPONENT(RibbonTrail, RibbonTrail::TemplateFields());

}  // namespace engine
