#include "world/world_physics.h"

#include "engine/physics/layers.h"
#include "engine/physics/physics.h"

namespace halvik {
namespace {

using engine::Layers;

// Every pair not listed collides. In particular the racers' hit boxes (Motor) meet each other (rams),
// road vehicles, obstacles, walkers, road edges, death zones, the road and slow-zone ground, and the
// pickups' triggers (gems, rockets, heal packs); projectiles meet the hit boxes, the road, its edges and whatever else stands on it. The
// wheels are ray casts that see the layers their own layer collides with.
constexpr IgnoredLayerPair kIgnored[] = {
    // Pads and jump ramps are ridden by the wheels (the front wheel lands on a ramp to jump, the rear
    // wheel on a pad to rush); a hit box meeting them stops the vehicle dead on a ramp's front edge. The
    // hit box does meet the road: it catches a hard landing that the suspension cannot, and a wreck
    // rests on it.
    {Layers::Motor, Layers::AccelerationRibbon, "the wheels ride pads and ramps; the hit box would stop on a ramp's edge"},
    // A wheel stands on the ground only: a projectile rolling under a vehicle hurts it through its hit
    // box instead of lifting it on a wheel.
    {Layers::Wheel, Layers::Grenade, "a wheel would stand on a grenade or bomb instead of the vehicle being hit"},
    {Layers::Wheel, Layers::Fireball, "a wheel would stand on a fireball instead of the vehicle being hit"},
    // Shots of one volley leave the cannon together; touching each other would count as a grenade's
    // landing (it stops climbing mid-air) and knock bombs and fireballs off their paths.
    {Layers::Grenade, Layers::Grenade, "shots of one volley would land on each other in the air"},
    {Layers::Grenade, Layers::Fireball, "grenades and fireballs would knock each other off their paths"},
    {Layers::Fireball, Layers::Fireball, "fireballs of one volley would knock each other off their paths"},
};

}  // namespace

std::span<const IgnoredLayerPair> IgnoredLayerPairs() { return kIgnored; }

void SetupWorldPhysics() {
  for (const IgnoredLayerPair& pair : kIgnored) engine::Physics::IgnoreLayerCollision(pair.layerA, pair.layerB, true);
}

}  // namespace halvik
