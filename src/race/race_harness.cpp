/*
 * Runs a whole race without a person at the controls and collects its figures in one result. Setup
 * builds the scene, the racers and the event handlers, Start opens the clock, and Step feeds the
 * simulated finger and ticks the engine until the race is over. Events raised inside a tick do
 * most of the counting and may end the race through Finish or PlayerDied. The first ending sets
 * over_, and later ones are ignored.
 */
#include "race/race_harness.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/equipment_tables.h"
#include "data/world_tables.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "race/game_scene.h"
#include "race/game_world_level_info.h"
#include "race/race_harness_boss.h"
#include "world/boss.h"
#include "world/driver.h"
#include "world/follow_camera.h"
#include "world/game_world_map.h"
#include "world/map_unit_kinds.h"
#include "world/map_unit_vehicle.h"
#include "world/map_unit_walker.h"
#include "world/motorcycle.h"
#include "world/motorcycle_host.h"
#include "world/stamp_map_renderer.h"
#include "world/world_physics.h"

namespace halvik {
namespace {

// Frames the track may take to load its elements before the race gives up.
constexpr int kLoadFrames = 600;
// The follow camera's pose behind the vehicle at the start.
const engine::Vector3 kCameraOffset(0, 3.2f, -6.5f);
const char* const kHat = "1001";
// Where the player's vehicle starts. The race scene puts it at the track's origin, but the first segment
// begins there, so the rear wheel (behind the vehicle's origin) would hang past its end with nothing
// under it to push against; one metre on, both wheels stand on the road.
const engine::Vector3 kHostStart(0, 0, 1);

// Contacts may report a child node such as a wheel or a rider, so the racer is looked up through
// the parents. A null node gives null, which Crash accepts.
Motorcycle* RacerOf(engine::Node* node) { return node ? node->GetInParent<Motorcycle>() : nullptr; }

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

}  // namespace

RaceHarness::RaceHarness(RaceHarnessOptions options) : options_(std::move(options)) {}

// The three crash events are static and outlive this object, and their handlers capture it, so
// they are removed before the nodes go. The launcher is silenced first for the same reason. The
// references are tested because nodes may have been destroyed during the race.
RaceHarness::~RaceHarness() {
  if (BossRocketLauncher* launcher = launcher_.get()) {
    launcher->StopAllRoutines();
    launcher->tell = nullptr;
  }
  MapUnitVehicle::obeStriked.Remove(vehicleCrashToken_);
  MapUnitWalker::beStriked.Remove(walkerCrashToken_);
  MapUnitDeathZone::beStriked.Remove(deathZoneToken_);
  GameScene::IsBossLevel = false;
  for (const auto& root : roots_)
    if (root) engine::Destroy(*root);
  if (host_) engine::Destroy(host_->node());
}

void RaceHarness::Tell(const std::string& text) const {
  if (onEvent) onEvent(text);
}

std::vector<Motorcycle*> RaceHarness::racers() const {
  std::vector<Motorcycle*> out;
  if (!map_) return out;
  for (const auto& player : map_->players())
    if (auto* racer = dynamic_cast<Motorcycle*>(player.get())) out.push_back(racer);
  return out;
}

// Rival numbers follow the order in which WatchRival stored them, starting at 1, so rivals_[0] is
// "rival 1". The name stays the same however the ranks change.
std::string RaceHarness::NameOf(const Motorcycle* racer) const {
  if (!racer) return "something";
  if (racer == host_.get()) return "the player";
  for (std::size_t i = 0; i < rivals_.size(); ++i)
    if (rivals_[i].get() == racer) return "rival " + std::to_string(i + 1);
  return "a racer";
}

bool RaceHarness::Setup() {
  // A finished setup is not repeated. One that failed after the map was built keeps returning
  // false, as building again would add a second scene; one that failed on the level or boss option
  // may be tried again.
  if (setUp_ || map_) return setUp_;
  level_ = LevelTemplate::Tem(options_.level);
  if (!level_) {
    error_ = "no level " + options_.level;
    return false;
  }
  const bool bossLevel = level_->type == LevelType::boss;
  if (!options_.boss.empty() && !bossLevel) {
    error_ = "level " + options_.level + " is no boss level";
    return false;
  }
  // The loop does not stop at a match, so if several themes list the level the last one counts. A
  // level in no theme leaves theme_ as it was, and later uses test it for null.
  for (const ThemeTemplate* theme : ThemeTemplate::Lis())
    if (std::find(theme->levelList.begin(), theme->levelList.end(), level_) != theme->levelList.end()) theme_ = theme;
  // This flag is static and so shared with whatever race comes next, which is why the destructor
  // sets it back to false.
  GameScene::IsBossLevel = bossLevel;
  SetupWorldPhysics();
  BuildScene();
  if (theme_ && theme_->enableStamp) {
    auto& stamps = roots_.front()->Add<StampMapRenderer>();
    Motorcycle::onStepGround.Add(stamps, [&stamps](engine::Vector3 from, engine::Vector3 to, int size,
                                                   const std::string& brush) { stamps.AddStamp(from, to, size, brush); });
  }

  GameWorldMap& map = *map_;
  map.onGameCompleted.Add(map, [this] { Finish(); });
  // One blow can raise several counters. If the player takes a rival to 0 HP, hits, rivalDeaths
  // and kills each grow by one; if another rival does it, only rivalDeaths grows.
  map.onAIBeAttacked.Add(map, [this](Motorcycle* victim, Motorcycle* aggressor, int) {
    if (aggressor && aggressor == host_.get()) ++result_.hits;
    if (!victim || victim->HP > 0) return;
    ++result_.rivalDeaths;
    if (aggressor && aggressor == host_.get()) ++result_.kills;
    Tell(NameOf(victim) + " is killed by " + NameOf(aggressor));
  });
  vehicleCrashToken_ = MapUnitVehicle::obeStriked.Add(
      [this](MapUnitVehicle* vehicle, const engine::Collision& collision) { OnVehicleCrash(vehicle, collision); });
  walkerCrashToken_ = MapUnitWalker::beStriked.Add(
      [this](MapUnitWalker* walker, engine::Collider* collider) { OnWalkerCrash(walker, collider); });
  deathZoneToken_ = MapUnitDeathZone::beStriked.Add(
      [this](MapUnitDeathZone* zone, const engine::Collision& collision) { OnDeathZone(zone, collision); });

  map.Serialize(level_->resPath, true);
  std::vector<const AITemplate*> aiList = level_->aiList;
  // A negative option keeps the level's own list. Otherwise the list is repeated or cut to the
  // wanted length: 5 rivals from 3 rows take rows 0, 1, 2, 0, 1. An empty list cannot be repeated
  // and stays empty.
  if (options_.rivals >= 0 && !aiList.empty()) {
    std::vector<const AITemplate*> grid;
    for (int i = 0; i < options_.rivals; ++i) grid.push_back(aiList[static_cast<std::size_t>(i) % aiList.size()]);
    aiList = std::move(grid);
  } else if (options_.rivals == 0) {
    aiList.clear();
  }
  map.InitPlayers(aiList);
  // The rivals are hooked up before the player exists. The ranks sorted here therefore cover the
  // rivals alone, and CreateHost sorts again once the player has joined.
  for (Motorcycle* racer : racers()) WatchRival(*racer);
  map.SortPlayerRank();
  // CreateHost looks at bossRow_ to choose its handlers and the cause of death it reports, so the
  // boss step comes before it.
  if (bossLevel && !CreateBoss()) return false;
  if (!CreateHost()) return false;

  auto waiting = [&] { return !map.elementsLoaded() || (bossLevel && !boss_); };
  // Loading advances only while the engine ticks, so the wait runs frames instead of blocking. The
  // loop also ends when the frames run out, hence the separate checks after it that tell which
  // part is absent.
  for (int i = 0; i < kLoadFrames && waiting(); ++i) engine::Engine::Tick(options_.frameDelta);
  if (!map.elementsLoaded()) {
    error_ = "the track of level " + options_.level + " did not finish loading";
    return false;
  }
  if (bossLevel && !boss_) {
    error_ = "the boss " + bossRow_->key + " was not created";
    return false;
  }
  result_.rivals = static_cast<int>(rivals_.size());
  setUp_ = true;
  return true;
}

// The order in roots_ matters: Setup takes the first entry as the scene node and CreateHost takes
// the second as the camera. The HUD is optional, so its canvas and the map come after those two to
// keep their positions fixed.
void RaceHarness::BuildScene() {
  // The race scene's world-space canvas, where the rivals' HP bars live.
  engine::Node& scene = engine::Node::Create("GameScene");
  engine::Node& sceneCanvas = engine::Node::Create("SceneCanvas", &scene);
  sceneCanvas.Add<engine::ui::Canvas>().SetRenderMode(engine::ui::RenderMode::WorldSpace);
  roots_.emplace_back(&scene);

  engine::Node& eye = engine::Node::Create("MainCamera");
  eye.SetTag("MainCamera");
  eye.SetPosition(kCameraOffset);
  eye.LookAt(engine::Vector3(0, 1, 6));
  eye.Add<engine::Camera>();
  roots_.emplace_back(&eye);

  if (options_.hud) {
    engine::Node& canvas = engine::Node::Create("Canvas");
    canvas.Add<engine::ui::Canvas>();
    engine::Node& topLayer = engine::Node::Create("TopLayer", &canvas);
    engine::ui::Rect::Ensure(topLayer);
    hud_ = &GameWorldLevelInfo::Create(topLayer);
    roots_.emplace_back(&canvas);
  }

  engine::Node& mapNode = engine::Node::Create("GameWorldMap");
  map_ = &mapNode.Add<GameWorldMap>();
  roots_.emplace_back(&mapNode);
}

// An empty option picks the first row of its table, while a named key must exist: there is no
// falling back to the first row. The map must already be built, since the vehicle is created on
// it.
bool RaceHarness::CreateHost() {
  const MotorcycleTemplate* motor = nullptr;
  if (options_.motorcycle.empty()) {
    auto rows = MotorcycleTemplate::Lis();
    if (!rows.empty()) motor = rows.front();
  } else {
    motor = MotorcycleTemplate::Tem(options_.motorcycle);
  }
  const WeaponTemplate* weapon = nullptr;
  if (options_.weapon.empty()) {
    auto rows = WeaponTemplate::Lis();
    if (!rows.empty()) weapon = rows.front();
  } else {
    weapon = WeaponTemplate::Tem(options_.weapon);
  }
  if (!motor || !weapon) {
    error_ = "no motorcycle or weapon row for the player";
    return false;
  }
  host_ = MotorcycleHost::Create(*motor, options_.motorLevel, *map_, theme_ ? theme_->defaultTireEffect : "",
                                 theme_ && theme_->enableStamp);
  MotorcycleHost* host = host_.get();
  if (!host) {
    error_ = "the player's vehicle was not created";
    return false;
  }
  host->node().SetPosition(kHostStart);
  if (Driver* rider = host->driver()) {
    rider->SetWeapon(*weapon, options_.weaponLevel);
    rider->SetHat(HatTemplate::Tem(kHat));
  }
  host->onTriggerAttack.Add(*host, [this] { ++result_.attacks; });
  // A blow without an aggressor counts as the boss's when there is a boss row, and otherwise adds
  // to neither counter. The cause of death depends on the row alone, so in a boss race it reads
  // "BOSS" even if a racer struck the last blow.
  host->onBeAttacked.Add(*host, [this](Motorcycle* victim, Motorcycle* aggressor, int) {
    if (aggressor) ++result_.hitsTaken;
    else if (bossRow_) ++result_.bossHits;
    if (victim && victim->HP <= 0) PlayerDied(bossRow_ ? "BOSS" : "AI");
  });
  if (bossRow_) {
    host->onGetRocket.Add(*host, [this](engine::Collider& pickup) {
      // Both are fetched again at each pickup, because the vehicle or the launcher may be gone by
      // the time the event fires.
      MotorcycleHost* vehicle = host_.get();
      if (BossRocketLauncher* launcher = launcher_.get(); launcher && vehicle) launcher->OnGetRocket(*vehicle, pickup);
    });
    TargetBoss();
  }
  // The camera was made before there was anything to follow, so it gets its follower only now that
  // the vehicle exists.
  if (engine::Node* eye = roots_.size() > 1 ? roots_[1].get() : nullptr) {
    auto& follow = eye->Add<FollowCamera>();
    follow.Target = &host->node();
  }
  map_->SortPlayerRank();
  return true;
}

void RaceHarness::WatchRival(Motorcycle& rival) {
  if (rival.isHost()) return;
  rivals_.emplace_back(&rival);
  rival.onTriggerAttack.Add(rival, [this] { ++result_.rivalAttacks; });
}

// Needs the map and the player's vehicle from Setup and works once; further calls change nothing.
// The clock starts here, so frames spent on loading do not count towards the race time or the time
// limit.
void RaceHarness::Start() {
  if (started_ || !map_ || !host_) return;
  started_ = true;
  startTime_ = static_cast<float>(engine::Time::time());
  map_->Play();
  host_->StartCapacity();
  if (Boss* boss = boss_.get()) boss->Play();
  finger_.Touch(*host_);
  Tell("the race starts with " + std::to_string(rivals_.size()) + " rivals");
}

// The finger moves before the tick so that its input acts in the same frame. The tick can end the
// race through an event, so over_ is tested again before anything else is judged. Returns true
// while there is more to run.
bool RaceHarness::Step() {
  if (over_ || !started_) return false;
  if (MotorcycleHost* host = host_.get(); host && map_) finger_.Update(*host, *map_, options_.frameDelta);
  engine::Engine::Tick(options_.frameDelta);
  RecordBoss();
  if (over_) return false;
  // The vehicle can vanish without an event that ended the race. That counts as a death, and it
  // must be caught here because the code below reads the vehicle's rank.
  if (!host_) {
    PlayerDied("wreck");
    return false;
  }
  float elapsed = static_cast<float>(engine::Time::time()) - startTime_;
  if (elapsed >= options_.timeLimit) {
    result_.time = elapsed;
    // rank counts from 0, so the leader's rank 0 becomes place 1. Neither finished nor died is set
    // on this path, which makes ResultLine report the race as unfinished.
    result_.place = host_->rank + 1;
    result_.racers = static_cast<int>(map_->players().size());
    over_ = true;
    RecordBoss();
    Tell("the time is up after " + Seconds(elapsed));
    return false;
  }
  return true;
}

// If setup fails, the result comes back as it stands and error_ holds the reason. Calling this
// again after a race returns the same result, since Start and Step then do nothing.
const RaceResult& RaceHarness::Run() {
  if (!setUp_ && !Setup()) return result_;
  Start();
  while (Step()) {
  }
  return result_;
}

// Called from the map's completion event, in the middle of a tick. The guard keeps an earlier
// death or timeout in place, and the figures are taken before the map is stopped.
void RaceHarness::Finish() {
  if (over_) return;
  over_ = true;
  result_.finished = true;
  result_.time = static_cast<float>(engine::Time::time()) - startTime_;
  if (MotorcycleHost* host = host_.get()) result_.place = host->rank + 1;
  result_.racers = static_cast<int>(map_->players().size());
  RecordBoss();
  Tell("the player finishes in " + Seconds(result_.time) + ", place " + std::to_string(result_.place));
  map_->Stop();
}

void RaceHarness::PlayerDied(const std::string& cause) {
  if (over_) return;
  over_ = true;
  result_.died = true;
  result_.deaths = 1;
  result_.deathCause = cause;
  result_.time = static_cast<float>(engine::Time::time()) - startTime_;
  result_.racers = map_ ? static_cast<int>(map_->players().size()) : 0;
  // With the vehicle gone its rank cannot be read, so the player is placed behind everyone still
  // listed: 5 players left give place 6.
  result_.place = host_ ? host_->rank + 1 : result_.racers + 1;
  RecordBoss();
  Tell("the player dies (" + cause + ") after " + Seconds(result_.time));
  if (map_) map_->Stop();
}

// Decides what a crash does to a racer. Fever shrugs off cars and walkers, and a shield is spent
// in place of a life, but a death zone ignores both. So a shielded racer hit by a car rides on,
// while the same racer in a death zone dies. Racers already dead are skipped, which keeps repeated
// contacts from counting twice.
void RaceHarness::Crash(Motorcycle* racer, const std::string& cause) {
  if (!racer || !racer->alive()) return;
  bool deathZone = cause == "deathZone";
  if (!deathZone && racer->isFever()) return;
  if (!deathZone && racer->hasShield()) {
    racer->ExpendShield();
    Tell(NameOf(racer) + " loses its shield to a " + cause);
    return;
  }
  racer->Death(0);
  if (racer == host_.get()) {
    PlayerDied(cause);
    return;
  }
  // A rival lost to a crash is nobody's kill, so only rivalDeaths grows here.
  ++result_.rivalDeaths;
  Tell(NameOf(racer) + " dies (" + cause + ")");
}

void RaceHarness::OnVehicleCrash(MapUnitVehicle*, const engine::Collision& collision) {
  // The racer is found through the rigid body, so a contact that has none is ignored.
  engine::RigidBody* body = collision.rigidBody.get();
  if (!body) return;
  Crash(RacerOf(&body->node()), "car");
}

void RaceHarness::OnWalkerCrash(MapUnitWalker*, engine::Collider* collider) {
  if (!collider) return;
  Crash(RacerOf(&collider->node()), "walker");
}

void RaceHarness::OnDeathZone(MapUnitDeathZone*, const engine::Collision& collision) {
  Crash(RacerOf(collision.node.get()), "deathZone");
}

// Builds the one-line summary, such as "race 7: finished in 42.50 s, rank 2 of 6, kills 1, deaths
// 0". The boss and rocket figures follow only when a boss name was recorded, and the boss's HP is
// given only if it was not beaten.
std::string RaceHarness::ResultLine() const {
  std::string line = "race " + options_.level + ": ";
  if (result_.finished) {
    line += "finished in " + Seconds(result_.time);
  } else if (result_.died) {
    line += "died (" + result_.deathCause + ") after " + Seconds(result_.time);
  } else {
    line += "unfinished after " + Seconds(result_.time);
  }
  line += ", rank " + std::to_string(result_.place) + " of " + std::to_string(result_.racers) +
          ", kills " + std::to_string(result_.kills) + ", deaths " + std::to_string(result_.deaths);
  if (!result_.boss.empty()) {
    line += ", boss " + result_.boss + (result_.bossDied ? " beaten" : " at " + std::to_string(result_.bossHP) + " of " +
                                                                        std::to_string(result_.bossMaxHP) + " HP");
    line += ", rockets " + std::to_string(result_.rocketsFired) + ", hits by the boss " + std::to_string(result_.bossHits);
  }
  return line;
}

}  // namespace halvik
