/*
 * Reads, overwrites and blends the colour property of renderers' materials. Colours travel in
 * tables indexed by renderer, then by material: GetRenderersColors fills one, and ChangeColorAsync
 * takes one as the goal of a blend that runs over several frames. Running() remembers the latest
 * blend of each owner, so a new one replaces it instead of both writing the same materials.
 */
#include "framework/material_tool.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/math/mathf.h"
#include "engine/reset_registry.h"
#include "engine/time.h"

namespace halvik {

namespace {

std::optional<std::string_view> ColorProperty(const engine::Material& material) {
  if (material.HasProperty("_Color")) return "_Color";
  if (material.HasProperty("_TintColor")) return "_TintColor";
  return std::nullopt;
}

MaterialTool::ColorTable ColorsOf(std::span<const engine::Ref<engine::Renderer>> renderers) {
  MaterialTool::ColorTable table;
  table.reserve(renderers.size());
  for (const auto& renderer : renderers) {
    std::vector<engine::Color> row;
    if (renderer) {
      for (const auto& material : renderer->materials()) {
        auto property = material ? ColorProperty(*material) : std::nullopt;
        // The placeholder keeps column j matched to material j; likewise a null renderer adds an
        // empty row below, so row i stays matched to renderer i.
        row.push_back(property ? material->GetColor(*property) : engine::Color(0, 0, 0, 0));
      }
    }
    table.push_back(std::move(row));
  }
  return table;
}

// A blend spans frames in which renderers may be destroyed, so it holds Refs it can test rather
// than raw pointers.
std::vector<engine::Ref<engine::Renderer>> Handles(std::span<engine::Renderer* const> renderers) {
  return std::vector<engine::Ref<engine::Renderer>>(renderers.begin(), renderers.end());
}

// The colour change each owner is running.
std::unordered_map<engine::Ref<engine::Component>, engine::RoutineHandle>& Running() {
  static std::unordered_map<engine::Ref<engine::Component>, engine::RoutineHandle> running;
  return running;
}

const engine::ResetRegistration kReset("MaterialTool", [] { Running().clear(); });

}  // namespace

void MaterialTool::ChangeToOneColor(std::span<engine::Renderer* const> renderers, engine::Color color) {
  for (engine::Renderer* renderer : renderers) {
    if (!renderer) continue;
    for (const auto& material : renderer->materials())
      if (auto property = material ? ColorProperty(*material) : std::nullopt) material->SetColor(*property, color);
  }
}

void MaterialTool::ChangeToOneColor(std::span<engine::Renderer* const> renderers, engine::Color color,
                                    ColorTable& originColors) {
  // Read before painting, otherwise the table would hold the tint instead of the original colours.
  originColors = GetRenderersColors(renderers);
  ChangeToOneColor(renderers, color);
}

MaterialTool::ColorTable MaterialTool::GetRenderersColors(std::span<engine::Renderer* const> renderers) {
  return ColorsOf(Handles(renderers));
}

void MaterialTool::ChangeColorAsync(engine::Component& owner, std::span<engine::Renderer* const> renderers,
                                    const ColorTable& newColors, float duration) {
  auto& running = Running();
  // Drops entries whose owner is gone. An entry isn't removed when its blend finishes, so the
  // handle stopped below may belong to one that has already ended.
  std::erase_if(running, [](const auto& entry) { return !entry.first; });
  engine::Ref<engine::Component> key(&owner);
  if (auto it = running.find(key); it != running.end()) owner.StopRoutine(it->second);
  running[key] = owner.StartRoutine(LerpChangeColorAsyncE(Handles(renderers), newColors, duration));
}

engine::Routine MaterialTool::LerpChangeColorAsyncE(std::vector<engine::Ref<engine::Renderer>> renderers,
                                                    ColorTable newColors, float duration) {
  // Starts from the colours as they are now, so a blend that replaces an unfinished one continues
  // without a jump.
  ColorTable start = ColorsOf(renderers);
  float elapsed = 0;
  // With a duration of zero or less the loop is skipped: there is no division by zero, and the
  // colours stay unchanged.
  while (elapsed < duration) {
    elapsed += engine::Time::delta();
    // Time is added before blending, so the last pass reaches t = 1. With a duration of 0.2 and
    // deltas of 0.15, t is 0.75, then 1 (1.5 clamped).
    float t = engine::Mathf::Clamp01(elapsed / duration);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      if (!renderers[i]) continue;
      auto materials = renderers[i]->materials();
      for (std::size_t j = 0; j < materials.size(); ++j) {
        auto property = materials[j] ? ColorProperty(*materials[j]) : std::nullopt;
        if (!property) continue;
        // The at() calls throw if the tables lack this position, for instance when a renderer
        // gained a material during the blend. Materials without a colour property never get this
        // far.
        engine::Color from = start.at(i).at(j);
        engine::Color to = newColors.at(i).at(j);
        materials[j]->SetColor(*property, from + (to - from) * t);
      }
    }
    co_await engine::WaitFrame();
  }
}

}  // namespace halvik
