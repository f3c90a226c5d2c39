#include "world/motorcycle.h"

#include "engine/physics/rigid_body.h"
#include "framework/halvik_utils.h"
#include "framework/resource_collector.h"
#include "world/game_world_map.h"

namespace halvik {

Motorcycle::Motorcycle() : extraDownForceInAir(0, -9.81f * 1.6f, 0) {}
Motorcycle::~Motorcycle() = default;

engine::Node& Motorcycle::InstantiateVehicle(const MotorcycleTemplate&) { return engine::Node::Create("Motorcycle"); }
std::string Motorcycle::SkinName() const { return "SkinMesh"; }

engine::Vector3 Motorcycle::GetGunAttackPosition() { return node().position(); }
engine::Node* Motorcycle::GetIKTarget() { return &node(); }
bool Motorcycle::alive() { return HP > 0; }
int Motorcycle::ATK() { return 0; }
std::string Motorcycle::hitEffect() const { return {}; }
void Motorcycle::KilledAttackTarget() {}
void Motorcycle::Heal_Percentage(float) {}
void Motorcycle::Init(GameWorldMap& map) { mGameWorldMap = &map; }
void Motorcycle::OnLateUpdate() {}
void Motorcycle::OnFixedUpdate() {}
void Motorcycle::OnDestroy() {}
void Motorcycle::Play() { isPlaying = true; }
void Motorcycle::Stop() { isPlaying = false; }
void Motorcycle::BeAttacked(Motorcycle&, engine::Vector3, int) {}
bool Motorcycle::CanBeAttacked(Motorcycle& aggressor) { return alive() && aggressor.groupID != groupID; }
void Motorcycle::BeAttacked(int, Boss*) {}
void Motorcycle::SetAttribute(int) {}
void Motorcycle::SetAttribute(const MotorcycleAttributeTemplate& row) { mAttribute = &row; }
void Motorcycle::StartRush(float, bool) {}
void Motorcycle::StartRush_2(float) {}
void Motorcycle::StopRush() {}
void Motorcycle::StopRush_acc() {}
void Motorcycle::StartFrenzy(float) {}
void Motorcycle::StartFrenzy() {}
void Motorcycle::StopFrenzy() {}
void Motorcycle::StartCapacity() {}
void Motorcycle::AppendShield() {}
void Motorcycle::ExpendShield() {}
bool Motorcycle::hasShield() const { return false; }
void Motorcycle::PlayBrokenEffect() {}
void Motorcycle::PlayTireEffect(const std::string&, const std::string&) {}
void Motorcycle::StopTireEffect() {}
void Motorcycle::Death(float) { HP = 0; }
void Motorcycle::SuckBlood(int) {}
void Motorcycle::AddHPMax(int) {}
void Motorcycle::Attack(IAttackTarget&) {}
IAttackTarget* Motorcycle::CheckAttackTarget() { return nullptr; }
IAttackTarget* Motorcycle::Linecast(engine::Vector3, engine::Vector3, engine::RaycastHit&) { return nullptr; }
float Motorcycle::ClampTargetX() { return 0; }
float Motorcycle::CalcBoundaryPoint(engine::Vector3) { return 0; }
Driver* Motorcycle::driver() const { return nullptr; }
GameWorldMap* Motorcycle::gameWorldMap() const { return mGameWorldMap.get(); }
engine::RigidBody* Motorcycle::mainRigidbody() const { return rb.get(); }
float Motorcycle::HPProgress() const { return static_cast<float>(HP) / static_cast<float>(initialHP); }
float Motorcycle::LuckCoinMul() const { return 0; }
engine::WheelCollider* Motorcycle::rearWheelCollider() const { return rearwheelCollider.get(); }
engine::WheelCollider* Motorcycle::frontWheelCollider() const { return frontwheelCollider.get(); }
engine::Node* Motorcycle::chassisNode() const { return chassis.get(); }

}  // namespace halvik
