#include "world/driver.h"

#include "engine/anim/animator.h"
#include "engine/node.h"
#include "engine/render/renderer.h"

namespace halvik {

Driver* Driver::Create(engine::Node& /*parent*/, std::string_view /*skin*/, engine::Vector3 /*offset*/) { return nullptr; }
void Driver::OnCreate() {}
void Driver::OnIK(int /*layer*/) {}
void Driver::SetWeapon(const ShopDataWeapon& /*item*/) {}
void Driver::SetWeapon(const WeaponTemplate& /*weaponTemplate*/, int weaponLevel) { tempWeaponLevel = weaponLevel; }
void Driver::SetWeapon(const WeaponTemplate& weaponTemplate, const WeaponAttributeTemplate& attribute) {
  weapon_ = &weaponTemplate;
  weaponAttribute_ = &attribute;
}
bool Driver::weaponVisiable() const { return false; }
void Driver::SetWeaponVisiable(bool /*visible*/) {}
bool Driver::hasWeaponModel() const { return false; }
void Driver::SetHat(const HatTemplate* row) { hatRow_ = row; }
void Driver::SetSuit(const SuitTemplate* row) { suit_ = row; }
engine::Node* Driver::rockectMountPoint() const { return nullptr; }
void Driver::SetAniSpeedValue(float /*value*/) {}
void Driver::SetAniTurnValue(float /*value*/) {}
void Driver::SetAniRunning(bool /*value*/) {}
void Driver::Attack(IAttackTarget& /*target*/, std::function<void(int combo)> /*onAttackTrigger*/) {}
void Driver::InterruptAttack(bool /*killAttackEffect*/) {}
void Driver::Hurt(bool /*mirror*/, engine::Vector3 /*rigVelocity*/) {}
void Driver::ExcuteDeath(engine::Vector3 /*velocity*/) {}
bool Driver::CanAttack() const { return false; }
int Driver::ATK() { return lastATK; }
bool Driver::LastAttckIsCritical() { return false; }
bool Driver::LastAttckIsRevenge() { return false; }
void Driver::AccumulateDamage(int value) { accumulateDamage += value; }
void Driver::UseAccumulateDamage(int& /*value*/) {}
void Driver::GetAbsorbHP(int /*danmage*/, int& value) const { value = 10; }
float Driver::RobCoinMul() const { return 0; }


}  // namespace halvik
