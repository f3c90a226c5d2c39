#pragma once
// Lines, trails and weapon ribbons: point lists the renderer draws as strips (BakeMesh builds them in
// world space).
//
//   {"type": "LineRenderer", "useWorldSpace": true, "positions": [[0, 0, 0], [0, 0, 1]],
//    "startWidth": 0.2, "endWidth": 0.2, "startColor": [0, 0, 0, 0.5], "endColor": [0, 0, 0, 0.5]}
//   {"type": "TrailRenderer", "time": 0.5, "minVertexDistance": 0.1, "startWidth": 0.3, "endWidth": 0,
//    "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0], "emitting": true}
//   {"type": "RibbonTrail", "base": {"node": "Base"}, "tip": {"node": "Tip"}, "lifeTime": 0.25,
//    "emitTime": 0, "minDistance": 0.05, "startColor": [1, 1, 1, 0.8], "endColor": [1, 1, 1, 0]}

#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/fx/fx_system.h"
#include "engine/fx/ribbon_mesh.h"
#include "engine/templates.h"

namespace engine {

class LineRenderer : public Component, public Describable {
 public:
  // Positions are world positions, or in the node's space when false.
  bool useWorldSpace = true;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color startColor = Color::white;
  Color endColor = Color::white;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with copies of the last point (or zeros), or cuts the end off.
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  void AddPosition(Vector3 position) { positions_.push_back(position); }
  const std::vector<Vector3>& positions() const { return positions_; }
  Vector3 WorldPosition(int index) const;

  void BakeMesh(RibbonMesh& mesh, Vector3 facing = Vector3::up) const;

  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  std::vector<Vector3> positions_;
};

// Leaves a fading line of world points behind its node while emitting; each point lives `time` seconds
// of game time.
class TrailRenderer : public Component, public Describable, private fx::Stepped {
 public:
  float time = 5.0f;
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::white;
  Color endColor = Color(1, 1, 1, 0);
  bool emitting = true;

  // Oldest first, each where the node was when it was left.
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;
  void Clear() { points_.clear(); }

  void BakeMesh(RibbonMesh& mesh, Vector3 facing = Vector3::up) const;

  void OnCreate() override;
  void OnDisable() override { points_.clear(); }
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  struct Point {
    Vector3 position;
    float age;
  };
  void FxStep(float dt) override;
  bool FxActive() const override { return isActiveAndEnabled(); }
  std::vector<Point> points_;
};

// A ribbon between a base and a tip node of a swung weapon, sampled while emitting; each sample fades
// over `lifeTime` seconds. Samples are kept in the space of `root` (when set), so the ribbon travels
// with it.
class RibbonTrail : public Component, public Describable, private fx::Stepped {
 public:
  Ref<Node> base;
  Ref<Node> tip;
  Ref<Node> root;
  float lifeTime = 0.25f;
  float minDistance = 0.05f;
  Color startColor = Color(1, 1, 1, 0.8f);
  Color endColor = Color(1, 1, 1, 0);

  bool emit() const { return emit_; }
  void SetEmit(bool emit);
  // Seconds after which emission turns itself off; 0 keeps it on.
  float emitTime() const { return emitTime_; }
  void SetEmitTime(float seconds);

  int sampleCount() const { return static_cast<int>(samples_.size()); }
  // World positions of sample `index` (oldest first).
  std::pair<Vector3, Vector3> GetSample(int index) const;
  void Clear() { samples_.clear(); }

  void BakeMesh(RibbonMesh& mesh) const;

  void OnCreate() override;
  void OnDestroy() override;
  Json Describe(const Node& sceneRoot) const override;
  static const FieldList& TemplateFields();

 private:
  struct Sample {
    Vector3 base;
    Vector3 tip;
    float age;
  };
  void FxStep(float dt) override;
  bool FxActive() const override { return isActiveAndEnabled(); }
  Vector3 ToSpace(Vector3 world) const;
  Vector3 ToWorld(Vector3 point) const;

  bool emit_ = true;
  float emitTime_ = 0.0f;
  float emitLeft_ = 0.0f;
  std::vector<Sample> samples_;
};

}  // namespace engine
