#pragma once
// Tints every material of a set of renderers with one colour and fades them back to remembered colours
// (the red hit flash of bosses and road vehicles). A material's colour property is "_Color" if its shader
// has one, else "_TintColor", else none, and every operation skips it. Materials are the renderers' own
// copies, so tinting one object leaves others that share a material alone.

#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/math/color.h"
#include "engine/object.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"

namespace halvik {

class MaterialTool {
 public:
  // One row per renderer, one colour per material of it; all zero for a material without a colour.
  using ColorTable = std::vector<std::vector<engine::Color>>;

  static void ChangeToOneColor(std::span<engine::Renderer* const> renderers, engine::Color color);
  static void ChangeToOneColor(std::span<engine::Renderer* const> renderers, engine::Color color,
                               ColorTable& originColors);
  static ColorTable GetRenderersColors(std::span<engine::Renderer* const> renderers);
  // Stops `owner`'s colour change that still runs, then starts a new one towards newColors over
  // `duration` seconds of scaled time. It ends with the owner, or when its node is deactivated.
  static void ChangeColorAsync(engine::Component& owner, std::span<engine::Renderer* const> renderers,
                               const ColorTable& newColors, float duration);
  // The routine behind ChangeColorAsync. newColors must have the renderers' shape (a mismatch throws
  // std::out_of_range inside the routine).
  static engine::Routine LerpChangeColorAsyncE(std::vector<engine::Ref<engine::Renderer>> renderers,
                                               ColorTable newColors, float duration);
};

}  // namespace halvik
