/*
 * Feeds the world shaders a bend read from the level's curve texture at the node's place on the
 * track.
 */
#include "world/curved_map_controller.h"

#include <algorithm>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/node.h"
#include "engine/render/shader.h"

namespace halvik {

CurvedMapController* CurvedMapController::Append(engine::Node& node, std::string_view curvedMap, float mapLength) {
  if (curvedMap.empty()) return nullptr;
  auto texture = engine::Assets::Load<engine::Texture2D>(curvedMap);
  if (!texture) return nullptr;
  auto& controller = node.Add<CurvedMapController>();
  controller.Init(std::move(texture), mapLength);
  return &controller;
}

void CurvedMapController::OnCreate() {
  // The property ids are resolved once, so the frame step needs no lookup by name.
  globalWorldCurvedX_ID = engine::Shader::PropertyToID("_Global_WorldCurved_X");
  globalWorldCurvedZ_ID = engine::Shader::PropertyToID("_Global_WorldCurved_Z");
  selfTrans = &node();
}

void CurvedMapController::Init(std::shared_ptr<engine::Texture2D> texture, float mapLength) {
  curvedMapTex = std::move(texture);
  // The floor of 1 keeps a zero or negative length from breaking the division. With a length of
  // 1000, z = 250 samples at v = 0.25.
  sampleFactor = 1.0f / std::max(mapLength, 1.0f);
}

void CurvedMapController::OnUpdate() {
  engine::Node* self = selfTrans.get();
  if (!curvedMapTex || !self) return;
  engine::Color c = curvedMapTex->GetPixelBilinear(0.5f, self->position().z * sampleFactor);
  // A red value of 0.75 gives a bend of 0.25, and 0.5 gives none.
  engine::Shader::SetGlobalFloat(globalWorldCurvedX_ID, c.r - 0.5f);
  engine::Shader::SetGlobalFloat(globalWorldCurvedZ_ID, c.g - 0.5f);
}

}  // namespace halvik
