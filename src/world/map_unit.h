#pragma once
// Every map element of a level carries one MapUnit: its kind, its template folder, the z the track
// compares with the player to remove it, what it does when it comes within reach (Enter) and how it
// reads and writes its element object of the level document. A unit is inert until Enter, which runs
// once.

#include <string>

#include "engine/component.h"
#include "world/level_file.h"

namespace halvik {

enum class MapUnitType {
  Accelerator = 0,
  JumpingPlatform = 1,
  Terminal = 2,
  Vehicle = 3,
  Walker = 4,
  AirBlock = 5,
  Gem = 6,
  Obstacle = 7,
  SlowZone = 8,
  Animated = 9,
  Cliff = 10,
  DeathZone = 11,
};

class MapUnit : public engine::Component {
 public:
  bool isRunning() const { return isRunning_; }

  virtual MapUnitType type() const = 0;
  virtual std::string resPathPrefix() const = 0;
  // The base: the current local z.
  virtual float refz() const;
  virtual void Enter();
  // The base: local position from "px", "py" (0 when absent) and "pz", as reals. Throws
  // LevelFormatError on a malformed element.
  virtual void Serialize(const LevelJson& json);
  // The base: "path" (folder and node name), "px", "pz", "py".
  virtual LevelJson ToJson() const;

 protected:
  void SetRunning(bool running) { isRunning_ = running; }
  // "path" followed by "px", "py", "pz" in that order (gems and animated props).
  LevelJson PathAndPositionXYZ() const;

 private:
  bool isRunning_ = false;
};

}  // namespace halvik
