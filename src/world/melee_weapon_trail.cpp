#include "world/melee_weapon_trail.h"

#include "engine/templates.h"

namespace halvik {

// Weapon models name the trail by its own type; its fields are the ribbon trail's.
HALVIK_COMPONENT(MeleeWeaponTrail, engine::RibbonTrail::TemplateFields());

}  // namespace halvik
