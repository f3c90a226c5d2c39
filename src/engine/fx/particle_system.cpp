/*
 * Simulates particles on the CPU and turns authored settings into new ones. Each Step first ages
 * and moves the live particles, then maps the elapsed time onto a span of system time, for which
 * Emission works out a count and hands it to Emit. EmitOne builds a particle in the node's own
 * space and converts it to the simulation space, where it stays for its whole life. Play, Stop,
 * Pause and Clear reach a subtree through ForTree and change just the playback state or the
 * particle list. The field table at the end reads and writes the same settings as JSON.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/fx/fx_system.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/template_fields.h"

namespace engine {
namespace {

constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
// A name's index is its enum value, both when reading and when describing, so these tables must
// follow the order of SimulationSpace and ParticleShape. "Cone" sits at index 2, the value of
// ParticleShape::Cone.
constexpr std::string_view kSpaceNames[] = {"Local", "World", "Custom"};
constexpr std::string_view kShapeNames[] = {"Sphere", "Hemisphere", "Cone", "Box", "Circle", "Mesh"};

// Leaves `out` untouched on failure. A value that is not a string fails silently, while an unknown
// string is also logged.
template <std::size_t N>
bool ParseName(const Json& field, const std::string_view (&names)[N], std::uint8_t& out) {
  if (!field.is_string()) return false;
  const auto& text = field.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) {
      out = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  Log::Warning("ParticleSystem: unknown value \"" + text + "\"");
  return false;
}

// A single number such as 5 becomes the range 5..5. Anything other than a number or a pair of
// numbers leaves the range as it was.
void ReadRange(const Json& j, std::string_view key, MinMax& out) {
  const Json& field = fields::Field(j, key);
  if (field.is_number()) {
    out = MinMax(field.get<float>());
  } else if (field.is_array() && field.size() == 2 && field[0].is_number() && field[1].is_number()) {
    out = MinMax(field[0].get<float>(), field[1].get<float>());
  }
}

// Writes equal ends as one number and otherwise a pair, the two forms ReadRange accepts.
Json RangeJson(const MinMax& range) {
  if (range.min == range.max) return range.min;
  return Json::array({range.min, range.max});
}

std::uint32_t NextDefaultSeed() {
  static std::uint32_t counter = 0;
  // Multiplying by an odd constant modulo 2^32 gives a different seed for each counter value until
  // the counter wraps, so unseeded systems do not repeat one another.
  return 0x9E3779B9u * ++counter;
}

}  // namespace

// Keys must be in ascending time, since the scan stops at the first key at or after t. With keys
// (0, 1) and (1, 0), t = 0.25 gives 0.75. Outside the keys the end values hold. Two keys at one
// time make a jump: the first applies at that time, the second right after it.
float ParticleCurve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      float span = keys[i].first - keys[i - 1].first;
      float f = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
      return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
    }
  }
  return keys.back().second;
}

// Same search as ParticleCurve::Evaluate, with the same need for ascending keys. The factor
// already lies in 0..1 here, so the unclamped blend cannot overshoot.
Color ParticleGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::white;
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      float span = keys[i].first - keys[i - 1].first;
      float f = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
      return Color::LerpUnclamped(keys[i - 1].second, keys[i].second, f);
    }
  }
  return keys.back().second;
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  auto systems = node().GetAllInChildren<ParticleSystem>(false);
  // The search covers active systems, so this one can be missing from the result. It is then
  // called directly, and the check keeps it from being called twice when it is listed.
  if (std::find(systems.begin(), systems.end(), this) == systems.end()) f(*this);
  for (ParticleSystem* system : systems) f(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& s) {
    if (s.state_ == State::Playing) s.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

// Resuming from a pause keeps the clock, the remaining delay and the rate carry. Starting from
// Stopped resets them but keeps particles still alive from an earlier run.
void ParticleSystem::PlaySelf() {
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  if (state_ == State::Playing) return;
  state_ = State::Playing;
  time_ = 0.0;
  delayLeft_ = std::max(0.0f, main.startDelay);
  rateCarry_ = 0.0;
  emissionDone_ = false;
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
  // Particles left alive here keep moving and ageing, because Step returns early for Paused but
  // not for Stopped.
  state_ = State::Stopped;
  if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
}

// Tells whether the emission window is open, not whether particles are appearing: it is also true
// during the start delay, which keeps IsAlive true for a system that has yet to emit.
bool ParticleSystem::isEmitting() const { return state_ == State::Playing && !emissionDone_; }

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (isEmitting() || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* system : node().GetAllInChildren<ParticleSystem>(false))
    if (system != this && (system->isEmitting() || !system->particles_.empty())) return true;
  return false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return static_cast<int>(out.size());
}

// Dropped particles do not count toward the limit. The argument must not be this system's own list
// from particles(), which the clear would empty before the copy.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
  particles_.clear();
  for (const Particle& p : particles) {
    if (static_cast<int>(particles_.size()) >= main.maxParticles) break;
    if (p.remainingLifetime > 0.0f) particles_.push_back(p);
  }
}

Matrix4x4 ParticleSystem::SpaceToWorld() const {
  switch (space_) {
    case SimulationSpace::Local: return node().localToWorldMatrix();
    case SimulationSpace::World: return Matrix4x4::identity;
    case SimulationSpace::Custom:
      if (Node* custom = custom_.get()) return custom->localToWorldMatrix();
      // A Custom space without a node behaves like World, here and in WorldToSpace, so the two
      // stay inverses of each other.
      return Matrix4x4::identity;
  }
  return Matrix4x4::identity;
}

Matrix4x4 ParticleSystem::WorldToSpace() const {
  switch (space_) {
    case SimulationSpace::Local: return node().worldToLocalMatrix();
    case SimulationSpace::World: return Matrix4x4::identity;
    case SimulationSpace::Custom:
      if (Node* custom = custom_.get()) return custom->worldToLocalMatrix();
      return Matrix4x4::identity;
  }
  return Matrix4x4::identity;
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
  return SpaceToWorld().MultiplyPoint3x4(particle.position);
}

void ParticleSystem::SetSimulationSpace(SimulationSpace space, Node* custom) {
  // The old mapping must be taken before space_ and custom_ change. `carry` then goes from old
  // space to world to new space. With an unrotated, unscaled node at (10, 0, 0), switching Local
  // to World moves a particle from (1, 0, 0) to (11, 0, 0) and leaves its velocity alone, as
  // vectors ignore translation.
  Matrix4x4 toWorld = SpaceToWorld();
  space_ = space;
  custom_ = space == SimulationSpace::Custom ? Ref<Node>(custom) : Ref<Node>();
  Matrix4x4 carry = WorldToSpace() * toWorld;
  for (Particle& p : particles_) {
    p.position = carry.MultiplyPoint3x4(p.position);
    p.velocity = carry.MultiplyVector(p.velocity);
  }
}

// Derives size and colour from the start values each time, so nothing accumulates between steps.
// With a start lifetime of 2 and 0.5 remaining, t is 0.75. A start lifetime of zero, possible
// through SetParticles, counts as the end of life instead of dividing by zero.
void ParticleSystem::ApplyOverLifetime(Particle& p) const {
  float t = p.startLifetime > 0.0f ? Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
  p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.size.Evaluate(t) : p.startSize;
  p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(t) : p.startColor;
}

void ParticleSystem::EmitOne(const Matrix4x4& toSpace) {
  // At the limit the new particle is dropped rather than replacing an old one, and no random
  // numbers are drawn for it.
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  Vector3 position;
  Vector3 direction = Vector3::forward;
  if (shape.enabled) {
    switch (shape.shape) {
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        Vector3 onSphere = rng_.onUnitSphere();
        // Mirroring z folds the back half onto the front, which keeps the directions evenly spread
        // over the half facing forward.
        if (shape.shape == ParticleShape::Hemisphere) onSphere.z = std::fabs(onSphere.z);
        // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half
        // the radius, matching the eighth of the volume inside it. Without it they would crowd the
        // centre.
        position = onSphere * (shape.radius * std::cbrt(rng_.value()));
        direction = onSphere;
        break;
      }
      case ParticleShape::Cone: {
        Vector2 disc = rng_.insideUnitCircle();
        position = Vector3{disc.x, disc.y, 0.0f} * shape.radius;
        // The tangent grows without bound toward 90 degrees, hence the clamp. At 45 degrees the
        // spread is 1, so a particle on the rim leaves at 45 degrees and one at the centre goes
        // straight ahead.
        float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
        // Reusing the disc offset makes particles fan out from the axis without crossing it. With
        // no radius they share one starting point, so the tilt gets its own draw.
        Vector2 tilt = shape.radius > 0.0f ? disc : rng_.insideUnitCircle();
        direction = Vector3{tilt.x * spread, tilt.y * spread, 1.0f}.normalized();
        break;
      }
      case ParticleShape::Box:
        // `box` holds full side lengths centred on the node, so a side of 2 spans -1..1. The
        // direction stays forward. The braces fix the draw order as x, y, z, which keeps seeded
        // runs repeatable.
        position = Vector3::Scale(shape.box, {rng_.value() - 0.5f, rng_.value() - 0.5f, rng_.value() - 0.5f});
        break;
      case ParticleShape::Circle: {
        Vector2 disc = rng_.insideUnitCircle();
        position = Vector3{disc.x, disc.y, 0.0f} * shape.radius;
        Vector3 out = Vector3{disc.x, disc.y, 0.0f}.normalized();
        // The exact centre of the disc has no outward direction, so it falls back to right.
        direction = out == Vector3::zero ? Vector3::right : out;
        break;
      }
      case ParticleShape::Mesh: {
        // Without points the particle starts at the node's origin and heads forward.
        if (shape.meshPoints.empty()) break;
        Vector3 point = shape.meshPoints[static_cast<std::size_t>(
            rng_.Range(0, static_cast<int>(shape.meshPoints.size())))];
        Node* meshNode = shape.meshNode.get();
        // Points of another node go through world space into this node's space, because `toSpace`
        // expects positions relative to this node.
        position = meshNode && meshNode != &node() ? node().InverseTransformPoint(meshNode->TransformPoint(point)) : point;
        // The direction points away from this node's origin; it is not a surface normal.
        Vector3 out = position.normalized();
        direction = out == Vector3::zero ? Vector3::up : out;
        break;
      }
    }
    if (shape.randomDirection) direction = rng_.onUnitSphere();
  }
  Particle p;
  p.position = toSpace.MultiplyPoint3x4(position);
  // Normalizing after the transform keeps the node's scale out of the speed, so startSpeed is
  // measured in units of the simulation space.
  Vector3 velocity = toSpace.MultiplyVector(direction).normalized();
  p.velocity = velocity * main.startSpeed.Pick(rng_);
  // The floor keeps the lifetime positive, even when the range reaches zero or below, so the age
  // fraction stays defined.
  p.startLifetime = std::max(1e-4f, main.startLifetime.Pick(rng_));
  p.remainingLifetime = p.startLifetime;
  p.startSize = main.startSize.Pick(rng_);
  p.startColor = main.startColor;
  // Sets the size and colour at birth, since Step updates live particles before it emits and would
  // not reach this one until the next step.
  ApplyOverLifetime(p);
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  Matrix4x4 toSpace = WorldToSpace() * node().localToWorldMatrix();
  // In Local space the two matrices cancel. Setting the identity outright avoids rounding and does
  // not depend on inverting the node's matrix, which a zero scale makes impossible.
  if (space_ == SimulationSpace::Local) toSpace = Matrix4x4::identity;
  for (int i = 0; i < count; ++i) EmitOne(toSpace);
}

// Emission for system time [from, to): the rate, then the bursts due in that span.
void ParticleSystem::Emission(double from, double to) {
  if (!emission.enabled || to <= from) return;
  int count = 0;
  rateCarry_ += static_cast<double>(std::max(0.0f, emission.rateOverTime)) * (to - from);
  // The fraction carries over: at 10 per second, a step of 0.25 owes 2.5, so 2 are emitted now and
  // 3 on the next such step. The small margin counts a sum just short of a whole number as whole,
  // and the slightly negative carry evens it out later.
  auto whole = static_cast<int>(std::floor(rateCarry_ + 1e-6));
  rateCarry_ -= whole;
  count += whole;
  // The floor avoids a division by zero and keeps the cycle loop advancing.
  double duration = std::max(1e-3f, main.duration);
  // One step can touch several cycles. With a duration of 5, the span 4.9 to 5.1 visits cycles 0
  // and 1, so a burst at time 0 fires for the second cycle at 5.0.
  for (auto cycle = static_cast<long long>(std::floor(from / duration)); static_cast<double>(cycle) * duration < to; ++cycle) {
    double base = static_cast<double>(cycle) * duration;
    for (const ParticleBurst& burst : emission.bursts) {
      double interval = std::max(1e-3f, burst.interval);
      // Zero or negative cycles repeat without a count limit; the break on time ends the loop, and
      // the minimum interval ensures that it gets there.
      int repeats = burst.cycles > 0 ? burst.cycles : std::numeric_limits<int>::max();
      for (int k = 0; k < repeats; ++k) {
        double at = base + burst.time + k * interval;
        // The span includes `from` and excludes `to`, so a burst exactly on the border between two
        // steps fires once. Repeats due at or past the end of the cycle are dropped.
        if (at >= base + duration || at >= to) break;
        if (at >= from) count += std::max(0, burst.count);
      }
    }
  }
  Emit(count);
}

// Pausing freezes live particles as well as emission. A zero or negative step, or a zero
// simulationSpeed, changes nothing.
void ParticleSystem::Step(float dt) {
  if (state_ == State::Paused) return;
  double step = static_cast<double>(dt) * std::max(0.0f, main.simulationSpeed);
  if (step <= 0.0) return;
  auto seconds = static_cast<float>(step);

  if (!particles_.empty()) {
    // Gravity is a world direction, so it is turned into the simulation space; particles in a
    // rotated local space still fall straight down in the world.
    Vector3 gravity = WorldToSpace().MultiplyVector(kGravity * main.gravityModifier);
    bool pull = main.gravityModifier != 0.0f;
    for (std::size_t i = 0; i < particles_.size();) {
      Particle& p = particles_[i];
      p.remainingLifetime -= seconds;
      // Frame deltas never add up exactly; a particle this close to its end has lived its life.
      if (p.remainingLifetime <= 1e-5f) {
        // The last particle fills the gap and has not been stepped yet, so `i` stays put to handle
        // it next. This makes removal cheap but does not preserve the order of the list.
        p = particles_.back();
        particles_.pop_back();
        continue;
      }
      // Velocity changes before position, so the new speed already counts in this step: from rest,
      // 0.1 s at full gravity gives -0.981 and a drop of 0.0981.
      if (pull) p.velocity += gravity * seconds;
      p.position += p.velocity * seconds;
      ApplyOverLifetime(p);
      ++i;
    }
  }

  // Emission comes after the movement above, so particles born in this step do not age until the
  // next one.
  if (state_ != State::Playing) return;
  if (delayLeft_ > 0.0) {
    delayLeft_ -= step;
    if (delayLeft_ > 1e-6) return;
    // Time beyond the delay goes to emission: with 0.05 left and a step of 0.08, the system emits
    // for 0.03.
    step = std::max(0.0, -delayLeft_);
    delayLeft_ = 0.0;
  }
  if (!emissionDone_) {
    double from = time_;
    double to = time_ + step;
    // Clips the last span to the duration, so a long frame does not emit extra. With a duration of
    // 1, a step of 0.1 from 0.95 covers just 0.95 to 1.
    if (!main.loop && to >= main.duration - 1e-6) {
      to = main.duration;
      emissionDone_ = true;
    }
    Emission(from, to);
    time_ = to;
  }
  // The system remains Playing while its last particles live, then stops by itself.
  if (emissionDone_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::OnCreate() {
  // Zero means no seed was authored. Otherwise the "seed" field has already seeded the generator,
  // and seeding here would override it.
  if (seed_ == 0) rng_.Seed(NextDefaultSeed());
  fx::Register(this);
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) {
    // Forces PlaySelf to take its restart path instead of resuming or returning early.
    state_ = State::Stopped;
    PlaySelf();
  }
}

void ParticleSystem::OnDisable() {
  state_ = State::Stopped;
  particles_.clear();
}

void ParticleSystem::OnDestroy() { fx::Unregister(this); }

bool ParticleSystem::FxActive() const { return isActiveAndEnabled(); }

void ParticleSystem::FxStep(float dt) { Step(dt); }

Json ParticleSystem::Describe(const Node& root) const { return DescribeFields(*this, TemplateFields(), root); }

// The main module's fields sit at the top level. colorOverLifetime [[t, color]...] and sizeOverLifetime
// [[t, size]...] each enable their module.
const FieldList& ParticleSystem::TemplateFields() {
  using P = ParticleSystem;
  // A field of the main module.
  auto main = [](std::string key, auto MainModule::*member) {
    // The static list outlives this call, so the closures hold the member pointer by value.
    return fields::Custom<P>(
        std::move(key),
        [member](P& self, const Json& j, const std::string& name, TemplateContext&) {
          fields::Read(j, name, self.main.*member);
        },
        [member](const P& self, const Node&) { return fields::ToJson(self.main.*member); });
  };
  auto range = [](std::string key, MinMax MainModule::*member) {
    return fields::Custom<P>(
        std::move(key),
        [member](P& self, const Json& j, const std::string& name, TemplateContext&) {
          ReadRange(j, name, self.main.*member);
        },
        [member](const P& self, const Node&) { return RangeJson(self.main.*member); });
  };
  // Built on the first call and shared by all systems, which is why each accessor takes the system
  // as `self`.
  static const FieldList list{
      main("duration", &MainModule::duration),
      main("loop", &MainModule::loop),
      main("startDelay", &MainModule::startDelay),
      range("startLifetime", &MainModule::startLifetime),
      range("startSpeed", &MainModule::startSpeed),
      range("startSize", &MainModule::startSize),
      main("startColor", &MainModule::startColor),
      main("gravityModifier", &MainModule::gravityModifier),
      main("maxParticles", &MainModule::maxParticles),
      main("playOnAwake", &MainModule::playOnAwake),
      main("simulationSpeed", &MainModule::simulationSpeed),
      fields::Custom<P>(
          "seed",
          [](P& self, const Json& j, const std::string& key, TemplateContext&) {
            int seed = 0;
            fields::Read(j, key, seed);
            // Zero leaves the current seed and generator alone. A negative number wraps, so -1
            // becomes 4294967295.
            if (seed != 0) {
              self.seed_ = static_cast<std::uint32_t>(seed);
              self.rng_.Seed(self.seed_);
            }
          },
          [](const P& self, const Node&) { return self.seed_ != 0 ? Json(self.seed_) : Json(); }),
      fields::Custom<P>(
          "simulationSpace",
          [](P& self, const Json& j, const std::string& key, TemplateContext&) {
            std::uint8_t space = static_cast<std::uint8_t>(self.space_);
            // Sets the space directly, without the conversion SetSimulationSpace does, so
            // particles already alive would keep their old coordinates.
            if (ParseName(fields::Field(j, key), kSpaceNames, space)) self.space_ = static_cast<SimulationSpace>(space);
          },
          [](const P& self, const Node&) -> Json { return std::string(kSpaceNames[static_cast<int>(self.space_)]); }),
      fields::Custom<P>(
          "customSimulationSpace",
          [](P& self, const Json& j, const std::string& key, TemplateContext& context) {
            // The callback holds a Ref instead of `self`, so nothing is written if the system is
            // gone by the time the node is resolved.
            context.ResolveNode(fields::Field(j, key), [ref = Ref<P>(&self)](Node* node) {
              if (P* s = ref.get()) s->custom_ = Ref<Node>(node);
            });
          },
          [](const P& self, const Node& root) { return fields::NodeRef(root, self.custom_.get()); }),
      fields::Custom<P>(
          "emission",
          [](P& self, const Json& j, const std::string& key, TemplateContext&) {
            const Json& e = fields::Field(j, key);
            fields::Read(e, "enabled", self.emission.enabled);
            fields::Read(e, "rateOverTime", self.emission.rateOverTime);
            // An array replaces the whole burst list, even when empty; anything else keeps the
            // existing bursts.
            if (const Json& bursts = fields::Field(e, "bursts"); bursts.is_array()) {
              self.emission.bursts.clear();
              for (const Json& b : bursts) {
                ParticleBurst burst;
                fields::Read(b, "time", burst.time);
                fields::Read(b, "count", burst.count);
                fields::Read(b, "cycles", burst.cycles);
                fields::Read(b, "interval", burst.interval);
                self.emission.bursts.push_back(burst);
              }
            }
          },
          [](const P& self, const Node&) {
            Json bursts = Json::array();
            for (const ParticleBurst& b : self.emission.bursts)
              bursts.push_back({{"time", b.time}, {"count", b.count}, {"cycles", b.cycles}, {"interval", b.interval}});
            return Json{{"enabled", self.emission.enabled}, {"rateOverTime", self.emission.rateOverTime}, {"bursts", bursts}};
          }),
      fields::Custom<P>(
          "shape",
          [](P& self, const Json& j, const std::string& key, TemplateContext& context) {
            const Json& sh = fields::Field(j, key);
            fields::Read(sh, "enabled", self.shape.enabled);
            std::uint8_t kind = static_cast<std::uint8_t>(self.shape.shape);
            if (ParseName(fields::Field(sh, "shape"), kShapeNames, kind)) self.shape.shape = static_cast<ParticleShape>(kind);
            fields::Read(sh, "radius", self.shape.radius);
            fields::Read(sh, "angle", self.shape.angle);
            fields::Read(sh, "box", self.shape.box);
            fields::Read(sh, "randomDirection", self.shape.randomDirection);
            if (const Json& points = fields::Field(sh, "meshPoints"); points.is_array()) {
              self.shape.meshPoints.clear();
              for (const Json& p : points) self.shape.meshPoints.push_back(fields::ToVector3(p));
            }
            context.ResolveNode(fields::Field(sh, "meshNode"), [ref = Ref<P>(&self)](Node* node) {
              if (P* s = ref.get()) s->shape.meshNode = Ref<Node>(node);
            });
          },
          [](const P& self, const Node& root) {
            Json described = {{"enabled", self.shape.enabled},
                              {"shape", std::string(kShapeNames[static_cast<int>(self.shape.shape)])},
                              {"radius", self.shape.radius},
                              {"angle", self.shape.angle},
                              {"box", fields::ToJson(self.shape.box)},
                              {"randomDirection", self.shape.randomDirection}};
            if (!self.shape.meshPoints.empty()) {
              Json points = Json::array();
              for (const Vector3& p : self.shape.meshPoints) points.push_back(fields::ToJson(p));
              described["meshPoints"] = points;
            }
            // The key is left out when there is no reference to write.
            if (Json ref = fields::NodeRef(root, self.shape.meshNode.get()); !ref.is_null()) described["meshNode"] = ref;
            return described;
          }),
      fields::Custom<P>(
          "colorOverLifetime",
          [](P& self, const Json& j, const std::string& key, TemplateContext&) {
            const Json& keys = fields::Field(j, key);
            // An array enables the module even when empty, which gives plain white. Malformed keys
            // are skipped, and the rest keep their order, so they must be written in ascending
            // time.
            if (!keys.is_array()) return;
            self.colorOverLifetime.enabled = true;
            self.colorOverLifetime.color.keys.clear();
            for (const Json& k : keys)
              if (k.is_array() && k.size() == 2 && k[0].is_number())
                self.colorOverLifetime.color.keys.emplace_back(k[0].get<float>(), fields::ToColor(k[1]));
          },
          [](const P& self, const Node&) {
            // Null rather than an empty array, because reading an empty array back would enable
            // the module.
            if (!self.colorOverLifetime.enabled) return Json();
            Json keys = Json::array();
            for (const auto& [t, c] : self.colorOverLifetime.color.keys) keys.push_back(Json::array({t, fields::ToJson(c)}));
            return keys;
          }),
      fields::Custom<P>(
          "sizeOverLifetime",
          [](P& self, const Json& j, const std::string& key, TemplateContext&) {
            const Json& keys = fields::Field(j, key);
            // Works as for colorOverLifetime, except that values must be numbers too. An empty
            // array enables a constant factor of 1.
            if (!keys.is_array()) return;
            self.sizeOverLifetime.enabled = true;
            self.sizeOverLifetime.size.keys.clear();
            for (const Json& k : keys)
              if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                self.sizeOverLifetime.size.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
          },
          [](const P& self, const Node&) {
            if (!self.sizeOverLifetime.enabled) return Json();
            Json keys = Json::array();
            for (const auto& [t, v] : self.sizeOverLifetime.size.keys) keys.push_back(Json::array({t, v}));
            return keys;
          }),
  };
  return list;
}

HALVIK_COMPONENT(ParticleSystem, ParticleSystem::TemplateFields());

}  // namespace engine
