#include "engine/fx/line_renderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/node.h"

namespace engine {
namespace {

Json VectorJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
Json ColorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

void ReadStrip(const Json& j, float& startWidth, float& endWidth, Color& startColor, Color& endColor) {
  fields::Read(j, "startWidth", startWidth);
  fields::Read(j, "endWidth", endWidth);
  fields::Read(j, "startColor", startColor);
  fields::Read(j, "endColor", endColor);
}

void WriteStrip(Json& j, float startWidth, float endWidth, const Color& startColor, const Color& endColor) {
  j["startWidth"] = startWidth;
  j["endWidth"] = endWidth;
  j["startColor"] = ColorJson(startColor);
  j["endColor"] = ColorJson(endColor);
}

}  // namespace

// LineRenderer

void LineRenderer::SetPositionCount(int count) {
  count = std::max(0, count);
  Vector3 fill = positions_.empty() ? Vector3::zero : positions_.back();
  positions_.resize(static_cast<std::size_t>(count), fill);
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = position;
}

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
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    points.push_back(WorldPosition(i));
    widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, t));
    colours.push_back(Color::LerpUnclamped(startColor, endColor, t));
  }
  mesh.BuildLine(points, widths, colours, facing);
}

Json LineRenderer::Describe(const Node&) const {
  Json j = Json::object();
  j["useWorldSpace"] = useWorldSpace;
  WriteStrip(j, startWidth, endWidth, startColor, endColor);
  Json points = Json::array();
  for (const Vector3& p : positions_) points.push_back(VectorJson(p));
  j["positions"] = points;
  return j;
}

void LineRenderer::ReadFields(LineRenderer& self, const Json& j, TemplateContext&) {
  fields::Read(j, "useWorldSpace", self.useWorldSpace);
  ReadStrip(j, self.startWidth, self.endWidth, self.startColor, self.endColor);
  if (const Json& points = fields::Field(j, "positions"); points.is_array()) {
    self.positions_.clear();
    for (const Json& p : points) self.positions_.push_back(fields::ToVector3(p));
  }
}

HALVIK_COMPONENT(LineRenderer, &LineRenderer::ReadFields);

// TrailRenderer

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero;
  return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::FxStep(float dt) {
  for (Point& p : points_) p.age += dt;
  std::erase_if(points_, [this](const Point& p) { return p.age >= time; });
  if (!emitting) return;
  Vector3 at = node().position();
  if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance)
    points_.push_back({at, 0.0f});
}

void TrailRenderer::BakeMesh(RibbonMesh& mesh, Vector3 facing) const {
  std::vector<Vector3> points;
  std::vector<float> widths;
  std::vector<Color> colours;
  for (const Point& p : points_) {
    float t = time > 0.0f ? Mathf::Clamp01(p.age / time) : 1.0f;  // 0 at the node, 1 where it fades out
    points.push_back(p.position);
    widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, t));
    colours.push_back(Color::LerpUnclamped(startColor, endColor, t));
  }
  mesh.BuildLine(points, widths, colours, facing);
}

void TrailRenderer::OnCreate() { fx::Register(this); }

void TrailRenderer::OnDestroy() { fx::Unregister(this); }

Json TrailRenderer::Describe(const Node&) const {
  Json j = Json::object();
  j["time"] = time;
  j["minVertexDistance"] = minVertexDistance;
  j["emitting"] = emitting;
  WriteStrip(j, startWidth, endWidth, startColor, endColor);
  return j;
}

void TrailRenderer::ReadFields(TrailRenderer& self, const Json& j, TemplateContext&) {
  fields::Read(j, "time", self.time);
  fields::Read(j, "minVertexDistance", self.minVertexDistance);
  fields::Read(j, "emitting", self.emitting);
  ReadStrip(j, self.startWidth, self.endWidth, self.startColor, self.endColor);
}

HALVIK_COMPONENT(TrailRenderer, &TrailRenderer::ReadFields);

// RibbonTrail

void RibbonTrail::SetEmit(bool emit) {
  emit_ = emit;
  if (emit_) emitLeft_ = emitTime_;
}

void RibbonTrail::SetEmitTime(float seconds) {
  emitTime_ = std::max(0.0f, seconds);
  emitLeft_ = emitTime_;
}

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
  if (emit_ && emitTime_ > 0.0f) {
    emitLeft_ -= dt;
    if (emitLeft_ <= 0.0f) emit_ = false;
  }
  const Node* b = base.get();
  const Node* t = tip.get();
  if (!emit_ || !b || !t) return;
  Sample sample{ToSpace(b->position()), ToSpace(t->position()), 0.0f};
  if (!samples_.empty()) {
    const Sample& last = samples_.back();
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
    edges.emplace_back(ToWorld(s.base), ToWorld(s.tip));
    colours.push_back(Color::LerpUnclamped(startColor, endColor, t));
  }
  mesh.BuildEdges(edges, colours);
}

void RibbonTrail::OnCreate() {
  fx::Register(this);
  emitLeft_ = emitTime_;
}

void RibbonTrail::OnDestroy() { fx::Unregister(this); }

Json RibbonTrail::Describe(const Node& rootNode) const {
  Json j = Json::object();
  if (Json ref = fields::NodeRef(rootNode, base.get()); !ref.is_null()) j["base"] = ref;
  if (Json ref = fields::NodeRef(rootNode, tip.get()); !ref.is_null()) j["tip"] = ref;
  if (Json ref = fields::NodeRef(rootNode, root.get()); !ref.is_null()) j["root"] = ref;
  j["lifeTime"] = lifeTime;
  j["minDistance"] = minDistance;
  j["emit"] = emit_;
  j["emitTime"] = emitTime_;
  j["startColor"] = ColorJson(startColor);
  j["endColor"] = ColorJson(endColor);
  return j;
}

void RibbonTrail::ReadFields(RibbonTrail& self, const Json& j, TemplateContext& context) {
  Ref<RibbonTrail> ref(&self);
  auto assign = [ref](Ref<Node> RibbonTrail::*member) {
    return [ref, member](Node* node) {
      if (RibbonTrail* trail = ref.get()) trail->*member = Ref<Node>(node);
    };
  };
  context.ResolveNode(fields::Field(j, "base"), assign(&RibbonTrail::base));
  context.ResolveNode(fields::Field(j, "tip"), assign(&RibbonTrail::tip));
  context.ResolveNode(fields::Field(j, "root"), assign(&RibbonTrail::root));
  fields::Read(j, "lifeTime", self.lifeTime);
  fields::Read(j, "minDistance", self.minDistance);
  fields::Read(j, "emit", self.emit_);
  fields::Read(j, "emitTime", self.emitTime_);
  fields::Read(j, "startColor", self.startColor);
  fields::Read(j, "endColor", self.endColor);
}

HALVIK_COMPONENT(RibbonTrail, &RibbonTrail::ReadFields);

}  // namespace engine
