#pragma once
// A whole race without a display, for the integration tests, the benchmarks and the headless demo: a
// shipped level built by the track, the level's rivals on the start grid, on a boss level its boss, and
// the player's vehicle driven by a scripted finger, stepped at a fixed frame delta until the player
// finishes, beats the boss, dies or runs out of time. It stands in for the race scene as far as a race
// needs one: the scene nodes the racers look up, the race HUD, the world's lethal contacts (road
// vehicles, walkers, death zones), the boss and the rockets the player picks up to fire at it, and the
// counting of kills and deaths.
//
// Lifecycle: construct with the options (the tables and preloaded templates must be ready); Setup
// builds everything in the active scene and waits for the track (and the boss); Start is the first
// touch; Step runs frames until it returns false; the destructor removes the hooks and the race's nodes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "race/scripted_finger.h"

namespace engine {
class Collider;
class Node;
struct Collision;
}  // namespace engine

namespace halvik {

class Boss;
class BossRocketLauncher;
class BossTemplate;
class GameWorldLevelInfo;
class GameWorldMap;
class LevelTemplate;
class MapUnitDeathZone;
class MapUnitVehicle;
class MapUnitWalker;
class Motorcycle;
class MotorcycleHost;
class ThemeTemplate;

struct RaceHarnessOptions {
  // LevelTemplate key of the level raced.
  std::string level = "100101";
  // Rivals on the grid: the level's AI list as it is when negative, else that list repeated (or cut)
  // to this many.
  int rivals = -1;
  // MotorcycleTemplate and WeaponTemplate keys of the player's vehicle and weapon ("" for the first row).
  std::string motorcycle;
  int motorLevel = 1;
  std::string weapon;
  int weaponLevel = 1;
  // Seconds of one frame, and the race's end when neither finish nor death came first.
  float frameDelta = 1.0f / 60.0f;
  float timeLimit = 120.0f;
  // The race HUD and its floating numbers.
  bool hud = true;
  // BossTemplate key of the boss raced on a boss level; "" draws a row from the level's boss list.
  std::string boss;
};

struct RaceResult {
  bool finished = false;
  bool died = false;
  // Game seconds from the start to the finish, the death or the time limit.
  float time = 0;
  // The player's place, 1 for the leader, and the racers ranked.
  int place = 0;
  int racers = 0;
  // Rivals the player's weapon killed, and the player's deaths.
  int kills = 0;
  int deaths = 0;
  // Attacks the player's rider started and the hits they landed on rivals.
  int attacks = 0;
  int hits = 0;
  // Rivals on the grid, rivals dead by any cause, attacks the rivals started, hits they landed on the
  // player.
  int rivals = 0;
  int rivalDeaths = 0;
  int rivalAttacks = 0;
  int hitsTaken = 0;
  std::string deathCause;
  // On a boss level: the boss's row, whether it died, its HP at the race's end (0 once dead) and its
  // full HP; rockets the player picked up and fired at it.
  std::string boss;
  bool bossDied = false;
  int bossHP = 0;
  int bossMaxHP = 0;
  int rocketsPicked = 0;
  int rocketsFired = 0;
  // Hits the player took from the boss and its projectiles (shielded ones included).
  int bossHits = 0;
};

class RaceHarness {
 public:
  explicit RaceHarness(RaceHarnessOptions options);
  ~RaceHarness();
  RaceHarness(const RaceHarness&) = delete;
  RaceHarness& operator=(const RaceHarness&) = delete;

  // Builds the track, the rivals, the HUD and the player's vehicle, then runs frames until the track
  // is loaded. False, with error(), when the level, a table row or a template is missing. Runs once.
  bool Setup();
  // The first touch: the track and the racers start, the finger goes down.
  void Start();
  // One frame; false once the race is over (finish, death, time limit).
  bool Step();
  // Whatever of Setup and Start has not run yet, then Step to the end; the result (an unset result when
  // Setup failed).
  const RaceResult& Run();

  const RaceResult& result() const { return result_; }
  const std::string& error() const { return error_; }
  bool over() const { return over_; }
  GameWorldMap* map() const { return map_.get(); }
  MotorcycleHost* host() const { return host_.get(); }
  // Every racer on the track, the player's vehicle included.
  std::vector<Motorcycle*> racers() const;
  const LevelTemplate* level() const { return level_; }
  // The boss while it lives (null on other levels and once it has died).
  Boss* boss() const;

  // One line: level, finish time or death, place, kills, deaths, and on a boss level the boss's fate.
  std::string ResultLine() const;
  // Told what happens during the race, one sentence at a time (the headless demo prints them).
  std::function<void(const std::string&)> onEvent;

 private:
  void Tell(const std::string& text) const;
  void BuildScene();
  bool CreateHost();
  void WatchRival(Motorcycle& rival);
  void PlayerDied(const std::string& cause);
  void Finish();
  std::string NameOf(const Motorcycle* racer) const;
  // The race scene's lethal contacts, for any racer.
  void OnVehicleCrash(MapUnitVehicle* vehicle, const engine::Collision& collision);
  void OnWalkerCrash(MapUnitWalker* walker, engine::Collider* collider);
  void OnDeathZone(MapUnitDeathZone* zone, const engine::Collision& collision);
  void Crash(Motorcycle* racer, const std::string& cause);
  // The boss of a boss level (race_harness_boss.cpp): chosen, created, aimed at the player, started,
  // and its death ending the race.
  bool CreateBoss();
  void TargetBoss();
  void BossDied();
  void RecordBoss();

  RaceHarnessOptions options_;
  RaceResult result_;
  std::string error_;
  const LevelTemplate* level_ = nullptr;
  const ThemeTemplate* theme_ = nullptr;
  std::vector<engine::Ref<engine::Node>> roots_;
  engine::Ref<GameWorldMap> map_;
  engine::Ref<MotorcycleHost> host_;
  engine::Ref<GameWorldLevelInfo> hud_;
  std::vector<engine::Ref<Motorcycle>> rivals_;
  const BossTemplate* bossRow_ = nullptr;
  engine::Ref<Boss> boss_;
  engine::Ref<engine::Node> bossNode_;
  engine::Ref<BossRocketLauncher> launcher_;
  // Expires with the harness, so a boss that arrives later knows nobody waits for it.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  ScriptedFinger finger_;
  bool setUp_ = false;
  bool started_ = false;
  bool over_ = false;
  float startTime_ = 0;
  std::uint64_t vehicleCrashToken_ = 0;
  std::uint64_t walkerCrashToken_ = 0;
  std::uint64_t deathZoneToken_ = 0;
};

}  // namespace halvik
