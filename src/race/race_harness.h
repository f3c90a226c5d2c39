#pragma once
// A whole race without a display, for the integration tests, the benchmarks and the headless demo: a
// shipped level built by the track, the level's rivals on the start grid, and the player's vehicle
// driven by a scripted finger, stepped at a fixed frame delta until the player finishes, dies or runs
// out of time. It stands in for the race scene as far as a race needs one: the scene nodes the racers
// look up, the race HUD, the world's lethal contacts (road vehicles, walkers, death zones) and the
// counting of kills and deaths.
//
// Lifecycle: construct with the options (the tables and preloaded templates must be ready); Setup
// builds everything in the active scene and waits for the track; Start is the first touch; Step runs
// frames until it returns false; the destructor removes the hooks and the race's nodes.

#include <cstdint>
#include <functional>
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

  // One line: level, finish time or death, place, kills, deaths.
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
