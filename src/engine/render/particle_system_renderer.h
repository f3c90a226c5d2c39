#pragma once
// The materials the effects on its node draw with: a particle system's camera-facing quads, a line's,
// trail's or weapon ribbon's strip. Effects on a node without one draw with a plain alpha-blended
// material, coloured by the effect alone.
//
//   {"type": "ParticleSystemRenderer", "material": "Materials/Spark", "sortingOrder": 0}

#include "engine/render/renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
 public:
  // Where this node's particles, line or trail are.
  Bounds bounds() const override;
};

}  // namespace engine
