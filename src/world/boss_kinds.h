#pragma once
// The boss kinds: the component each BossType adds to its boss object.

#include "data/config_enums.h"

namespace engine {
class Node;
}

namespace halvik {

class Boss;

// Adds the kind component for `type` to `node` (BossBeast … BossTank); null, with an error logged, for
// any other value.
Boss* AddBossKind(engine::Node& node, BossType type);

}  // namespace halvik
