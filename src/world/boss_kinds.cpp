#include "world/boss_kinds.h"

#include <string>

#include "engine/log.h"
#include "engine/node.h"
#include "world/boss.h"

namespace halvik {

// Every valid type gets the plain boss until the kinds exist.
Boss* AddBossKind(engine::Node& node, BossType type) {
  const int value = static_cast<int>(type);
  if (value < static_cast<int>(BossType::beast) || value > static_cast<int>(BossType::tank)) {
    engine::Log::Error("Boss: unknown boss type " + std::to_string(value));
    return nullptr;
  }
  return &node.Add<Boss>();
}

}  // namespace halvik
