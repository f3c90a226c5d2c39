/*
 * Heals the racer passed in, plays the pickup sound and destroys the pack's node.
 */
#include "world/heal_prop.h"

#include "engine/node.h"
#include "framework/sample_sound_2d.h"
#include "world/pickup_targets.h"

namespace halvik {

void HealProp::OnPickup(PickupRacer& motorcycle) {
  motorcycle.Heal_Percentage(healPercentage);
  SampleSound2D::PlayEffect("1032");
  engine::Destroy(node());
}

}  // namespace halvik
