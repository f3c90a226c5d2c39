// The race harness on a boss level: the boss drawn from the level's boss list (or the row the options
// name), aimed at the player's vehicle, started with the race, its death ending the race in a win, and
// the rockets the player picks up fired at it as the race scene fires them.

#include <memory>
#include <string>

#include "data/world_tables.h"
#include "engine/anim/animator.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "framework/halvik_utils.h"
#include "framework/sample_sound_2d.h"
#include "progression/game_manager.h"
#include "race/race_harness.h"
#include "race/race_harness_boss.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/game_world_map.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

// Seconds the rider aims before the warhead is handed over; the shot is dropped if the vehicle or
// the boss is dead by then.
constexpr float kAimSeconds = 1.0f;
// Seconds the empty launcher stays on the rider after the shot, so a full cycle lasts 1.6 s from
// the pickup.
constexpr float kLauncherSeconds = 0.6f;

// Does nothing when the vehicle has no driver or the driver has no animator, so callers need not
// check either.
void CrossFade(MotorcycleHost& vehicle, const char* state, float duration) {
  Driver* rider = vehicle.driver();
  if (engine::Animator* animator = rider ? rider->mainAnimator() : nullptr) animator->CrossFade(state, duration);
}

}  // namespace

// Everything that can fail is checked before hasRocket is set, because only Fire clears it again:
// an early return after that point would block later pickups.
void BossRocketLauncher::OnGetRocket(MotorcycleHost& vehicle, engine::Collider& pickup) {
  if (hasRocket) return;
  Driver* rider = vehicle.driver();
  engine::Node& pickupNode = pickup.node();
  engine::Node* rocket = HalvikUtils::FindNodeByName(&pickupNode, "weaponRocket");
  engine::Node* mount = rider ? rider->rockectMountPoint() : nullptr;
  if (!rocket || !mount) return;
  hasRocket = true;
  ++picked;
  SampleSound2D::PlayEffect("1032");
  // The rocket is moved to the rider before the pickup it hung under is destroyed, so that it
  // outlives the pickup.
  HalvikUtils::AddChild(*rocket, mount);
  engine::Tween::Kill(*rocket);
  engine::Destroy(pickupNode);
  engine::Node& flash = GameManager::PlayEffect("Explode", nullptr);
  flash.SetPosition(rocket->position());
  engine::Destroy(flash, 2.0f);
  CrossFade(vehicle, "rocket_attack_start", 0.3f);
  rider->SetWeaponVisiable(false);
  if (Boss* target = boss.get()) rider->ikTarget = target->attackTarget();
  if (tell) tell("the player picks up a rocket");
  StartRoutine(Fire(engine::Ref<MotorcycleHost>(&vehicle), engine::Ref<engine::Node>(rocket)));
}

// Takes references by value because the vehicle, the rocket and the boss can each go away during a
// wait; they are looked up again after the routine resumes.
engine::Routine BossRocketLauncher::Fire(engine::Ref<MotorcycleHost> vehicle, engine::Ref<engine::Node> rocket) {
  co_await engine::WaitSeconds(kAimSeconds);
  MotorcycleHost* shooter = vehicle.get();
  Boss* target = boss.get();
  engine::Node* warhead = rocket ? HalvikUtils::FindNodeByName(rocket.get(), "warhead") : nullptr;
  if (!shooter || !shooter->alive() || !target || !target->alive() || !warhead) {
    hasRocket = false;
    co_return;
  }
  target->BeRocketAttacked(*warhead, *shooter);
  ++fired;
  if (tell) tell("the player fires a rocket at the boss");
  CrossFade(*shooter, "rocket_attack", 0.3f);
  hasRocket = false;
  // From here a new pickup is accepted while the old launcher is still mounted. The count tells
  // the two apart: if it is 1 here and 2 after the wait, a second rocket is being aimed, and this
  // routine must not put the drive pose, the aim and the weapon back under it.
  const int firedPick = picked;
  co_await engine::WaitSeconds(kLauncherSeconds);
  if (rocket) engine::Destroy(*rocket);
  shooter = vehicle.get();
  if (!shooter || !shooter->alive() || picked != firedPick) co_return;
  CrossFade(*shooter, "drive", 1.0f);
  if (Driver* rider = shooter->driver()) {
    rider->ikTarget.reset();
    rider->SetWeaponVisiable(true);
  }
}

Boss* RaceHarness::boss() const { return boss_.get(); }

// True means the boss was requested, not that it exists: boss_ stays null until the callback below
// runs. A key in the options wins over the level's list, and an unknown key fails instead of
// falling back to the list.
bool RaceHarness::CreateBoss() {
  if (!options_.boss.empty()) {
    bossRow_ = BossTemplate::Tem(options_.boss);
    if (!bossRow_) {
      error_ = "no boss " + options_.boss;
      return false;
    }
  } else if (!level_->bossList.empty()) {
    bossRow_ = level_->bossList[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(level_->bossList.size())))];
  }
  if (!bossRow_) {
    error_ = "level " + options_.level + " has no boss";
    return false;
  }
  result_.boss = bossRow_->key;
  result_.bossMaxHP = bossRow_->maxHP;
  // Full HP is the value reported if the race ends before the boss has arrived.
  result_.bossHP = bossRow_->maxHP;
  if (!roots_.empty() && roots_.front()) {
    launcher_ = &roots_.front()->Add<BossRocketLauncher>();
    launcher_->tell = [this](const std::string& text) { Tell(text); };
  }
  // The callback must test this before it touches `this`, which dangles once the harness is gone.
  std::weak_ptr<int> life = life_;
  Boss::Create(*bossRow_, [this, life](Boss& boss) {
    // A harness gone before the boss arrived leaves no boss behind.
    if (life.expired()) {
      engine::Destroy(boss.node());
      return;
    }
    boss_ = &boss;
    bossNode_ = &boss.node();
    roots_.emplace_back(&boss.node());
    if (BossRocketLauncher* launcher = launcher_.get()) launcher->boss = &boss;
    boss.onDeath.Add(boss, [this] { BossDied(); });
    Tell("the boss " + bossRow_->key + " takes the road");
    TargetBoss();
    // A boss that arrives after the first touch has missed the start, so it is set going here.
    if (started_) boss.Play();
  });
  return true;
}

// Needs both the boss and the player's vehicle and does nothing while either is absent, so it has
// to be called again once the later of the two exists.
void RaceHarness::TargetBoss() {
  Boss* boss = boss_.get();
  MotorcycleHost* host = host_.get();
  if (boss && host) boss->SetTargetHost(*host);
}

void RaceHarness::RecordBoss() {
  if (!bossRow_) return;
  if (Boss* boss = boss_.get()) result_.bossHP = boss->HP();
  // Comes after the HP reading so that a beaten boss counts as 0 even if its node is already gone.
  if (result_.bossDied) result_.bossHP = 0;
  if (BossRocketLauncher* launcher = launcher_.get()) {
    result_.rocketsPicked = launcher->picked;
    result_.rocketsFired = launcher->fired;
  }
}

// A boss that dies after the race has ended changes nothing, so a lost race cannot turn into a
// win.
void RaceHarness::BossDied() {
  if (over_) return;
  result_.bossDied = true;
  Tell("the boss dies");
  Finish();
}

}  // namespace halvik
