/*
 * Publishes the shadow map with its size and offset as global shader values, and measures track
 * segments by the world bounds of their mesh renderers. The default shadow map goes through the
 * same setter, so it too replaces and unloads the texture before it.
 */
#include "world/game_world_tool.h"

#include <limits>
#include <utility>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/math/bounds.h"
#include "engine/node.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace halvik {

// Loaded assets stay cached until unloaded, so the new texture needs no keep mark; the one it replaces is
// unloaded.
void GameWorldTool::SetShadowMap(std::shared_ptr<engine::Texture2D> tex, float width, float height, float offset) {
  std::shared_ptr<engine::Texture2D> previous = engine::Shader::GetGlobalTexture("_Global_ShadowMap");
  // Setting the current texture again must not unload it, since it stays in the global slot.
  if (previous && previous != tex) engine::Assets::Unload(previous);
  engine::Shader::SetGlobalTexture("_Global_ShadowMap", std::move(tex));
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Width", width);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Height", height);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Offset", offset);
}

void GameWorldTool::SetDefaultShadowMap() {
  SetShadowMap(engine::Assets::Load<engine::Texture2D>("DefaultShadowMap"), 1.0f, 1.0f, 0.0f);
}

engine::Vector3 GameWorldTool::CalcMapSegmentSize(const engine::Node& node) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // These inverted starting values let the first renderer's bounds replace both corners.
  engine::Vector3 min(inf, inf, inf), max(-inf, -inf, -inf);
  auto add = [&](const engine::MeshRenderer& renderer) {
    engine::Bounds b = renderer.bounds();
    min = engine::Vector3::Min(min, b.min());
    max = engine::Vector3::Max(max, b.max());
  };
  for (engine::MeshRenderer* renderer : node.GetAllInChildren<engine::MeshRenderer>(true)) add(*renderer);
  return max - min;
}

int GameWorldTool::CalcMapSegmentLength(const engine::Node& node) {
  // The 0.1 absorbs float error just below a whole number: 99.95 gives 100, while 99.5 still gives
  // 99.
  return static_cast<int>(CalcMapSegmentSize(node).z + 0.1f);
}

}  // namespace halvik
