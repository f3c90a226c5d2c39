#pragma once
// What the race world reads of the race scene. Kept light: the world includes it.

namespace halvik {

class GameScene {
 public:
  // The kind of race the scene prepares; survives scene reloads.
  enum class SceneMode { normal = 0, challenge = 1, newyear = 2, challenge_boss = 3 };

  // True while the current race's level is a boss level; the race scene sets it before the racers play.
  static inline bool IsBossLevel = false;
};

}  // namespace halvik
