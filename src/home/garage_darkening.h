#pragma once
// The locked look of a garage model: every colour ("_Color", else "_TintColor") of the model's materials
// turned black and their tint-animation, specular and emission switches turned off, with the previous
// values recorded in traversal order so that Reveal gives back exactly what Darken took. The record
// belongs to one model: Forget drops it, and a reveal with no record restores nothing.

#include <vector>

#include "engine/math/color.h"
#include "engine/object.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace halvik {

class GarageDarkening {
 public:
  // Darkens the renderers under `model`; `includeInactive` also reaches parts that are hidden now.
  void Darken(engine::Node& model, bool includeInactive);
  // Restores the recorded values of the last darkened model, then forgets them.
  void Reveal();
  // Drops the record without touching any material (the model it belongs to is going away).
  void Forget();
  bool darkened() const { return !renderers.empty(); }

  std::vector<engine::Ref<engine::Renderer>> renderers;
  std::vector<engine::Color> originColorList;
  std::vector<int> originToggleList;
};

}  // namespace halvik
