#pragma once
// Particle systems simulated on the CPU, stepped once per frame on scaled time (before drawing, after
// the after-every-frame steps, so they follow nodes moved there).
//
// A system plays for `duration` seconds (over and over when looping), emitting `rateOverTime` particles
// per second plus its bursts, from its shape. Particles live in the simulation space: Local (they move
// with the system's node), World (they stay where they were emitted) or Custom (they move with another
// node). Positions go through the node's full transform, so a negative scale on the node or a parent
// mirrors the effect. Stop() ends emission and lets live particles run out; Stop with
// StopEmittingAndClear or Clear() removes them at once. Deactivating the node clears the system, and a
// playOnAwake system starts over when activated again.
//
// Template fields (all optional):
//   {"type": "ParticleSystem", "duration": 1, "loop": false, "startDelay": 0, "startLifetime": [0.5, 1],
//    "startSpeed": 5, "startSize": 0.3, "startColor": [1, 0.8, 0.2, 1], "gravityModifier": 1,
//    "simulationSpace": "World", "customSimulationSpace": {"node": "path"}, "maxParticles": 100,
//    "playOnAwake": true, "simulationSpeed": 1, "seed": 7,
//    "emission": {"enabled": true, "rateOverTime": 10, "bursts": [{"time": 0, "count": 20, "cycles": 1,
//                 "interval": 0.1}]},
//    "shape": {"enabled": true, "shape": "Cone", "radius": 1, "angle": 25, "box": [1, 1, 1],
//              "randomDirection": false},
//    "colorOverLifetime": [[0, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]], "sizeOverLifetime": [[0, 1], [1, 0]]}
// A number or [min, max] for the ranges.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/fx/fx_system.h"
#include "engine/math/math.h"
#include "engine/random.h"
#include "engine/templates.h"

namespace engine {

// A value picked uniformly in [min, max] per particle.
struct MinMax {
  float min = 0.0f;
  float max = 0.0f;
  MinMax() = default;
  MinMax(float value) : min(value), max(value) {}  // NOLINT(google-explicit-constructor)
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  float Pick(Rng& rng) const { return min == max ? min : rng.Range(min, max); }
};

// Keys (time 0..1, value), linearly interpolated; an empty curve is 1, an empty gradient white.
struct ParticleCurve {
  std::vector<std::pair<float, float>> keys;
  float Evaluate(float t) const;
};
struct ParticleGradient {
  std::vector<std::pair<float, Color>> keys;
  Color Evaluate(float t) const;
};

enum class SimulationSpace : std::uint8_t { Local, World, Custom };
enum class StopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };
enum class ParticleShape : std::uint8_t { Sphere, Hemisphere, Cone, Box, Circle, Mesh };

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;  // per second, in the simulation space
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  float startSize = 1.0f;
  Color startColor = Color::white;
  // Of this moment, with the over-lifetime modules applied.
  float size = 1.0f;
  Color color = Color::white;
  float age() const { return startLifetime - remainingLifetime; }
};

struct ParticleBurst {
  float time = 0.0f;      // seconds into each cycle of the system
  int count = 10;
  int cycles = 1;         // 0: every `interval` for the rest of the cycle
  float interval = 0.01f;
};

class ParticleSystem : public Component, public Describable, private fx::Stepped {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0.0f;
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    bool playOnAwake = true;
    float simulationSpeed = 1.0f;
  } main;
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
  } emission;
  struct ShapeModule {
    bool enabled = true;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // cone half-angle, degrees
    Vector3 box = Vector3::one;
    bool randomDirection = false;
    // Mesh shape: points (vertices) in the space of meshNode (the system's own node when unset); the
    // renderer's mesh is the caller's to sample.
    std::vector<Vector3> meshPoints;
    Ref<Node> meshNode;
  } shape;
  struct {
    bool enabled = false;
    ParticleGradient color;
  } colorOverLifetime;
  struct {
    bool enabled = false;
    ParticleCurve size;
  } sizeOverLifetime;

  // Each acts on the systems of this node's subtree (active ones) with withChildren.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (also while stopped).
  void Emit(int count);

  // Playing: started and not stopped or paused. A system that does not loop stops by itself once its
  // duration is over and its last particle has died.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const;
  // Emitting or with live particles, here or (withChildren) below.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(time_); }

  // The live particles, in the simulation space.
  const std::vector<Particle>& particles() const { return particles_; }
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles (up to maxParticles); those with no lifetime left are dropped.
  void SetParticles(const std::vector<Particle>& particles);

  SimulationSpace simulationSpace() const { return space_; }
  Node* customSimulationSpace() const { return custom_.get(); }
  // Switches the space; live particles are carried over so they stay where they are in the world.
  void SetSimulationSpace(SimulationSpace space, Node* custom = nullptr);
  Vector3 WorldPosition(const Particle& particle) const;

  void SetSeed(std::uint32_t seed) { rng_.Seed(seed); }

  // The engine's step.
  void Step(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Json Describe(const Node& root) const override;
  static const FieldList& TemplateFields();

 private:
  enum class State : std::uint8_t { Stopped, Playing, Paused };
  void PlaySelf();
  void StopSelf(StopBehavior behavior);
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void EmitOne(const Matrix4x4& toSpace);
  void Emission(double from, double to);
  Matrix4x4 SpaceToWorld() const;
  Matrix4x4 WorldToSpace() const;
  void ApplyOverLifetime(Particle& particle) const;
  void FxStep(float dt) override;
  bool FxActive() const override;

  State state_ = State::Stopped;
  SimulationSpace space_ = SimulationSpace::Local;
  Ref<Node> custom_;
  std::vector<Particle> particles_;
  Rng rng_;
  double time_ = 0.0;       // seconds since play, delay excluded, over all cycles
  double delayLeft_ = 0.0;
  double rateCarry_ = 0.0;  // fraction of a particle the rate owes
  bool emissionDone_ = false;
  std::uint32_t seed_ = 0;
};

}  // namespace engine
