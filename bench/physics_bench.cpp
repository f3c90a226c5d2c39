// A race-like physics world: two-wheelers on their wheel colliders, 300 static boxes, a 600 m mesh
// road of 30 segments, and per racer and step two ray casts and one sphere overlap, as the racers'
// steering and attack scans make them. The same world is also built on Bullet alone with its own raycast
// vehicle (two wheels each, same masses, torques and queries) as the reference for one step's cost.
// Every step benchmark takes the number of racers (1, 5, 10, 20).
//
//   BM_Step_Ours, BM_Step_Reference  one physics step (ours: a whole engine frame holding one step)
//   BM_StepRatio                     both worlds stepped alternately; counter "ratio" = ours / reference
//   BM_StepCounted_*                 a fixed 500 steps, for instruction counts
//   BM_Raycast_*                     one ray: down 2 m under a racer, or sideways without a limit
//
// The reference is matched to ours so that the ratio compares like with like:
//   world     the same bodies, shapes, layers (as collision groups) and masses; Bullet's discrete world
//             and dynamic tree broadphase on both sides;
//   settings  static bounds are not recomputed every step (ours updates moved ones only), and the
//             broadphase trees are rebuilt 25 steps after the statics went in, when ours rebuilds them
//             (after static changes, at most twice a second);
//   queries   rays are closest-hit ray tests through the broadphase on both sides; the sphere overlap is
//             a broadphase box query followed by an exact sphere test against each candidate's boxes, as
//             ours does (a contact test would generate full contact manifolds instead).
//
// For instruction counts: valgrind --tool=callgrind --toggle-collect='*StepOursOnce*' (or
// '*StepReferenceOnce*') ./physics_bench --benchmark_filter='BM_StepCounted_Ours/vehicles:10/' (or
// _Reference; the names end in "/iterations:500"), then divide the collected instructions by the 500 calls.
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
namespace {

constexpr int kLanes = 10;
constexpr int kBenchVehicles = 10;  // for the single-ray benchmarks
constexpr int kCountedSteps = 500;
constexpr int kSegments = 30;
constexpr float kSegmentLength = 20.0f;
constexpr float kRoadWidth = 12.0f;
constexpr float kWheelRadius = 0.26f;
constexpr float kTorque = 2000.0f;
constexpr float kMass = 200.0f;
constexpr float kRestartZ = 560.0f;
constexpr float kStartZ = 20.0f;
constexpr float kStep = 0.02f;

const int kBoundaryMask = (1 << Layers::Road) | (1 << Layers::Boundary) | (1 << Layers::AccelerationRibbon);
const int kWheelContactMask = (1 << Layers::Road) | (1 << Layers::AccelerationRibbon);
const int kMotorMask = 1 << Layers::Motor;

// Ten lanes across the road; racers past the tenth start a row further back.
float LaneX(int i) { return -4.05f + 0.9f * static_cast<float>(i % kLanes); }
float StartZ(int i) { return kStartZ - 3.0f * static_cast<float>(i / kLanes); }
float RpmCap(int i) { return 400.0f + 20.0f * static_cast<float>(i % kLanes); }

// One road segment: a 2 m grid of triangles, 12 m wide, 20 m long, in the segment's space.
std::shared_ptr<const TriangleMesh> SegmentMesh() {
  auto mesh = std::make_shared<TriangleMesh>();
  const int across = 6, along = 10;
  for (int j = 0; j <= along; ++j)
    for (int i = 0; i <= across; ++i)
      mesh->vertices.push_back(Vector3(-kRoadWidth * 0.5f + 2.0f * static_cast<float>(i), 0.0f, 2.0f * static_cast<float>(j)));
  for (int j = 0; j < along; ++j)
    for (int i = 0; i < across; ++i) {
      int a = j * (across + 1) + i, b = a + 1, c = a + across + 1, d = c + 1;
      mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
    }
  return mesh;
}

// Boxes: two rows of road-edge walls and a row of obstacles between the lanes and each edge.
struct BoxSpot {
  Vector3 center, size;
  int layer;
};

std::vector<BoxSpot> BoxSpots() {
  std::vector<BoxSpot> spots;
  for (int i = 0; i < 100; ++i) {
    float z = 6.0f * static_cast<float>(i) + 3.0f;
    spots.push_back({Vector3(-6.5f, 0.5f, z), Vector3(1, 1, 5.5f), Layers::Boundary});
    spots.push_back({Vector3(6.5f, 0.5f, z), Vector3(1, 1, 5.5f), Layers::Boundary});
    spots.push_back({Vector3(i % 2 ? 5.3f : -5.3f, 0.4f, z), Vector3(0.4f, 0.8f, 0.4f), Layers::Obstacle});
  }
  return spots;
}

// --- Ours --------------------------------------------------------------------------------------------

class Rider : public Component {
 public:
  RigidBody* body = nullptr;
  WheelCollider* rear = nullptr;
  float cap = 500.0f;
  Vector3 start;
  void OnFixedUpdate() override {
    body->SetDrag(0.1f);
    rear->SetMotorTorque(rear->rpm() > cap ? 0.0f : kTorque);
    if (node().position().z > kRestartZ) node().SetPosition(start);
  }
};

class Scanner : public Component {
 public:
  std::vector<Node*> riders;
  std::array<Collider*, 8> buffer{};
  int found = 0;
  void OnFixedUpdate() override {
    RaycastHit hit;
    for (Node* rider : riders) {
      Vector3 p = rider->position();
      found += Physics::Raycast(p + Vector3(0, 0.25f, 0), Vector3::right, hit, Mathf::Infinity, kBoundaryMask);
      found += Physics::Raycast(p + Vector3(0, 0.3f, -0.7f), Vector3::down, hit, 2.0f, kWheelContactMask);
      found += Physics::OverlapSphereNonAlloc(p + Vector3(0, 0.75f, 0), 3.0f, buffer, kMotorMask,
                                              QueryTriggerInteraction::Ignore);
    }
  }
};

struct OurWorld {
  std::vector<Node*> riders;

  explicit OurWorld(int vehicles) {
    Log::SetPrintEnabled(false);
    Engine::Reset();
    Scenes::CreateEmpty("Bench");
    auto mesh = SegmentMesh();
    for (int s = 0; s < kSegments; ++s) {
      Node& segment = Node::Create("segment");
      segment.SetLayer(Layers::Road);
      segment.SetPosition(Vector3(0, 0, kSegmentLength * static_cast<float>(s)));
      segment.Add<MeshCollider>().SetMesh(mesh);
    }
    for (const BoxSpot& spot : BoxSpots()) {
      Node& box = Node::Create("box");
      box.SetLayer(spot.layer);
      box.SetPosition(spot.center);
      box.Add<BoxCollider>().SetSize(spot.size);
    }
    for (int i = 0; i < vehicles; ++i) {
      Node& root = Node::Create("racer");
      root.SetLayer(Layers::Motor);
      root.SetPosition(Vector3(LaneX(i), 0.06f, StartZ(i)));
      auto& body = root.Add<RigidBody>();
      body.SetMass(kMass);
      body.SetCenterOfMass(Vector3::zero);
      body.SetFreezeRotation(true);
      Node& chassis = Node::Create("chassis", &root);
      Node& hitBox = Node::Create("body", &chassis);
      hitBox.SetLayer(Layers::Motor);
      hitBox.SetLocalPosition(Vector3(0, 0.75f, 0));
      hitBox.Add<BoxCollider>().SetSize(Vector3(0.5f, 0.6f, 1.8f));
      WheelCollider* wheels[2];
      for (int w = 0; w < 2; ++w) {
        Node& node = Node::Create(w == 0 ? "rearwheelCollider" : "frontwheelCollider", &root);
        node.SetLayer(Layers::Wheel);
        node.SetLocalPosition(Vector3(0, 0.3f, w == 0 ? -0.7f : 0.7f));
        auto& wheel = node.Add<WheelCollider>();
        wheel.SetRadius(kWheelRadius);
        wheel.SetSuspensionDistance(0.2f);
        wheels[w] = &wheel;
      }
      auto& rider = root.Add<Rider>();
      rider.body = &body;
      rider.rear = wheels[0];
      rider.cap = RpmCap(i);
      rider.start = Vector3(LaneX(i), 0.06f, StartZ(i));
      riders.push_back(&root);
    }
    Node::Create("scanner").Add<Scanner>().riders = riders;
    for (int i = 0; i < 100; ++i) Engine::Tick(kStep);  // settle and get going
  }
  ~OurWorld() { Engine::Reset(); }
};

[[gnu::noinline]] void StepOursOnce() { Engine::Tick(kStep); }

// --- Reference: Bullet alone -------------------------------------------------------------------------

// Sphere against boxes, directly or as children of a compound: the exact test of ours for boxes.
bool SphereTouchesBoxes(const btCollisionShape& shape, const btTransform& transform, const btVector3& center,
                        float radius) {
  if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      if (SphereTouchesBoxes(*compound.getChildShape(i), transform * compound.getChildTransform(i), center, radius))
        return true;
    return false;
  }
  if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
  const btVector3 local = transform.invXform(center);
  btVector3 closest = local;
  closest.setMax(-half);
  closest.setMin(half);
  return (local - closest).length2() <= radius * radius;
}

struct ReferenceWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> roadShape;
  btBoxShape chassisBox{btVector3(0.25f, 0.3f, 0.9f)};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> statics;
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  int found = 0;

  // Static bodies (the vehicle's ray caster only reports rigid bodies), filtered by layer bits: they meet
  // the vehicles and the default query group, never each other.
  void AddStatic(btCollisionShape* shape, const btVector3& position, int layer) {
    auto object = std::make_unique<btRigidBody>(0.0f, nullptr, shape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
    world.addRigidBody(object.get(), 1 << layer, (1 << Layers::Motor) | btBroadphaseProxy::DefaultFilter);
    statics.push_back(std::move(object));
  }

  explicit ReferenceWorld(int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    auto mesh = SegmentMesh();
    for (const Vector3& v : mesh->vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    indices = mesh->triangles;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(part);
    roadShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    for (int s = 0; s < kSegments; ++s)
      AddStatic(roadShape.get(), btVector3(0, 0, kSegmentLength * static_cast<float>(s)), Layers::Road);
    for (const BoxSpot& spot : BoxSpots()) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(spot.size.x, spot.size.y, spot.size.z) * 0.5f));
      AddStatic(shapes.back().get(), btVector3(spot.center.x, spot.center.y, spot.center.z), spot.layer);
    }
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    tuning.m_suspensionStiffness = 175.0f;  // 35000 N/m over 200 kg
    tuning.m_suspensionCompression = 2.0f;
    tuning.m_suspensionDamping = 2.5f;
    tuning.m_maxSuspensionTravelCm = 20.0f;
    tuning.m_frictionSlip = 1.2f;
    for (int i = 0; i < count; ++i) {
      auto compound = std::make_unique<btCompoundShape>(false);
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.75f, 0)), &chassisBox);
      btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, compound.get(), btVector3(0, 0, 0));
      compound->calculateLocalInertia(kMass, info.m_localInertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(LaneX(i), 0.06f, StartZ(i))));
      body->setAngularFactor(btVector3(0, 0, 0));
      body->setDamping(0.1f, 0.05f);
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get(), 1 << Layers::Motor, ~0);
      auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
      vehicle->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 2; ++w)
        vehicle->addWheel(btVector3(0, 0.3f, w == 0 ? -0.7f : 0.7f), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.2f,
                          kWheelRadius, tuning, w == 1);
      world.addAction(vehicle.get());
      compounds.push_back(std::move(compound));
      bodies.push_back(std::move(body));
      vehicles.push_back(std::move(vehicle));
    }
    // Settle and get going; the broadphase trees are rebuilt on the 25th step, as ours does after its
    // statics went in.
    for (int i = 0; i < 25; ++i) Step();
    broadphase.optimize();
    for (int i = 25; i < 100; ++i) Step();
  }

  ~ReferenceWorld() {
    for (auto& vehicle : vehicles) world.removeAction(vehicle.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
    for (auto& object : statics) world.removeRigidBody(object.get());
  }

  // Up to 8 objects in the query group whose boxes the sphere touches.
  struct SphereProbe final : btBroadphaseAabbCallback {
    btVector3 center;
    float radius = 0;
    int group = 0;
    int count = 0;
    bool process(const btBroadphaseProxy* proxy) override {
      if (!(proxy->m_collisionFilterGroup & group) || !(proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter))
        return true;
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (SphereTouchesBoxes(*object->getCollisionShape(), object->getWorldTransform(), center, radius) && count < 8)
        ++count;
      return true;
    }
  };

  int OverlapSphere(const btVector3& center, float radius, int group) {
    SphereProbe probe;
    probe.center = center;
    probe.radius = radius;
    probe.group = group;
    btVector3 extent(radius, radius, radius);
    broadphase.aabbTest(center - extent, center + extent, probe);
    return probe.count;
  }

  void Step() {
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      btRaycastVehicle& vehicle = *vehicles[i];
      int n = static_cast<int>(i);
      float rpm = vehicle.getCurrentSpeedKmHour() / 3.6f / kWheelRadius * 60.0f / (2.0f * SIMD_PI);
      vehicle.applyEngineForce(rpm > RpmCap(n) ? 0.0f : kTorque / kWheelRadius, 0);
      btRigidBody& body = *bodies[i];
      if (body.getWorldTransform().getOrigin().z() > kRestartZ)
        body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(LaneX(n), 0.06f, StartZ(n))));
    }
    for (auto& body : bodies) {
      btVector3 p = body->getWorldTransform().getOrigin();
      btVector3 from = p + btVector3(0, 0.25f, 0), to = from + btVector3(100000.0f, 0, 0);
      btCollisionWorld::ClosestRayResultCallback sideways(from, to);
      sideways.m_collisionFilterMask = kBoundaryMask;
      world.rayTest(from, to, sideways);
      from = p + btVector3(0, 0.3f, -0.7f);
      to = from - btVector3(0, 2, 0);
      btCollisionWorld::ClosestRayResultCallback down(from, to);
      down.m_collisionFilterMask = kWheelContactMask;
      world.rayTest(from, to, down);
      found += sideways.hasHit() + down.hasHit();
      found += OverlapSphere(p + btVector3(0, 0.75f, 0), 3.0f, kMotorMask);
    }
    world.stepSimulation(kStep, 0, kStep);
  }
};

[[gnu::noinline]] void StepReferenceOnce(ReferenceWorld& world) { world.Step(); }

int Vehicles(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_Step_Ours(benchmark::State& state) {
  OurWorld world(Vehicles(state));
  for (auto _ : state) StepOursOnce();
  state.counters["z"] = world.riders.front()->position().z;
}

void BM_Step_Reference(benchmark::State& state) {
  ReferenceWorld world(Vehicles(state));
  for (auto _ : state) StepReferenceOnce(world);
  state.counters["z"] = world.bodies.front()->getWorldTransform().getOrigin().z();
}

void BM_StepRatio(benchmark::State& state) {
  OurWorld ours(Vehicles(state));
  ReferenceWorld reference(Vehicles(state));
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, referenceTime{};
  std::int64_t steps = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    StepOursOnce();
    auto t1 = Clock::now();
    StepReferenceOnce(reference);
    auto t2 = Clock::now();
    oursTime += t1 - t0;
    referenceTime += t2 - t1;
    ++steps;
  }
  double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / static_cast<double>(steps);
  double referenceUs = std::chrono::duration<double, std::micro>(referenceTime).count() / static_cast<double>(steps);
  state.counters["ours_us"] = oursUs;
  state.counters["reference_us"] = referenceUs;
  state.counters["ratio"] = oursUs / referenceUs;
}

void VehicleCounts(benchmark::internal::Benchmark* bench) {
  bench->ArgName("vehicles")->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Step_Ours)->Apply(VehicleCounts);
BENCHMARK(BM_Step_Reference)->Apply(VehicleCounts);
BENCHMARK(BM_StepRatio)->Apply(VehicleCounts);
BENCHMARK(BM_Step_Ours)->Name("BM_StepCounted_Ours")->Apply(VehicleCounts)->Iterations(kCountedSteps);
BENCHMARK(BM_Step_Reference)->Name("BM_StepCounted_Reference")->Apply(VehicleCounts)->Iterations(kCountedSteps);

void BM_Raycast_Down_Ours(benchmark::State& state) {
  OurWorld world(kBenchVehicles);
  RaycastHit hit;
  std::size_t i = 0;
  for (auto _ : state) {
    Vector3 p = world.riders[i++ % world.riders.size()]->position();
    benchmark::DoNotOptimize(Physics::Raycast(p + Vector3(0, 0.3f, -0.7f), Vector3::down, hit, 2.0f, kWheelContactMask));
  }
}
BENCHMARK(BM_Raycast_Down_Ours);

void BM_Raycast_Sideways_Ours(benchmark::State& state) {
  OurWorld world(kBenchVehicles);
  RaycastHit hit;
  std::size_t i = 0;
  for (auto _ : state) {
    Vector3 p = world.riders[i++ % world.riders.size()]->position();
    benchmark::DoNotOptimize(Physics::Raycast(p + Vector3(0, 0.25f, 0), Vector3::right, hit, Mathf::Infinity, kBoundaryMask));
  }
}
BENCHMARK(BM_Raycast_Sideways_Ours);

void BM_Raycast_Down_Reference(benchmark::State& state) {
  ReferenceWorld world(kBenchVehicles);
  std::size_t i = 0;
  for (auto _ : state) {
    btVector3 p = world.bodies[i++ % world.bodies.size()]->getWorldTransform().getOrigin();
    btVector3 from = p + btVector3(0, 0.3f, -0.7f), to = from - btVector3(0, 2, 0);
    btCollisionWorld::ClosestRayResultCallback down(from, to);
    down.m_collisionFilterMask = kWheelContactMask;
    world.world.rayTest(from, to, down);
    benchmark::DoNotOptimize(down.hasHit());
  }
}
BENCHMARK(BM_Raycast_Down_Reference);

void BM_Raycast_Sideways_Reference(benchmark::State& state) {
  ReferenceWorld world(kBenchVehicles);
  std::size_t i = 0;
  for (auto _ : state) {
    btVector3 p = world.bodies[i++ % world.bodies.size()]->getWorldTransform().getOrigin();
    btVector3 from = p + btVector3(0, 0.25f, 0), to = from + btVector3(100000.0f, 0, 0);
    btCollisionWorld::ClosestRayResultCallback sideways(from, to);
    sideways.m_collisionFilterMask = kBoundaryMask;
    world.world.rayTest(from, to, sideways);
    benchmark::DoNotOptimize(sideways.hasHit());
  }
}
BENCHMARK(BM_Raycast_Sideways_Reference);

}  // namespace
}  // namespace engine
