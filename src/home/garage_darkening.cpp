/*
 * Blackens a model's materials and later puts their colours and switches back. Darken walks
 * renderers, then materials, then properties, and appends each old value to one of two flat lists.
 * Reveal repeats the same walk and takes the values in the same order, so the two loops must stay
 * alike.
 */
#include "home/garage_darkening.h"

#include <array>
#include <memory>
#include <string_view>

#include "engine/node.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace halvik {

namespace {

// Both walks read this array, so a switch added here is recorded and restored without further
// changes.
constexpr std::array<std::string_view, 4> kToggles{"_EnableTintColorAnim", "_EnableSpecular", "_EnableEmission",
                                                   "_EnableEmissionAnim"};

// The colour the locked look turns black: "_Color", else "_TintColor", else none.
std::string_view ColourProperty(const engine::Material& material) {
  if (material.HasProperty("_Color")) return "_Color";
  if (material.HasProperty("_TintColor")) return "_TintColor";
  return {};
}

}  // namespace

void GarageDarkening::Darken(engine::Node& model, bool includeInactive) {
  // Reveal a darkened model before darkening it again; otherwise the black and the zeros would be
  // recorded as its originals.
  Forget();
  for (engine::Renderer* renderer : model.GetAllInChildren<engine::Renderer>(includeInactive))
    renderers.emplace_back(renderer);
  for (const engine::Ref<engine::Renderer>& renderer : renderers)
    for (const std::shared_ptr<engine::Material>& material : renderer->materials()) {
      if (!material) continue;
      if (std::string_view colour = ColourProperty(*material); !colour.empty()) {
        originColorList.push_back(material->GetColor(colour));
        material->SetColor(colour, engine::Color(0, 0, 0, 1));
      }
      for (std::string_view toggle : kToggles)
        if (material->HasProperty(toggle)) {
          originToggleList.push_back(material->GetInt(toggle));
          material->SetInt(toggle, 0);
        }
    }
}

void GarageDarkening::Reveal() {
  // Each list has its own cursor, which moves only when a property is present. If the first
  // material has no colour and the second has one, the second takes entry 0.
  std::size_t colour = 0, toggle = 0;
  for (const engine::Ref<engine::Renderer>& renderer : renderers) {
    if (!renderer) continue;
    for (const std::shared_ptr<engine::Material>& material : renderer->sharedMaterials()) {
      if (!material) continue;
      if (std::string_view name = ColourProperty(*material); !name.empty() && colour < originColorList.size())
        material->SetColor(name, originColorList[colour++]);
      for (std::string_view name : kToggles)
        if (material->HasProperty(name) && toggle < originToggleList.size())
          material->SetInt(name, originToggleList[toggle++]);
    }
  }
  Forget();
}

void GarageDarkening::Forget() {
  renderers.clear();
  originColorList.clear();
  originToggleList.clear();
}

}  // namespace halvik
