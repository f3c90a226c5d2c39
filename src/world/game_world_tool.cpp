#include "world/game_world_tool.h"

#include <utility>

#include "engine/assets.h"
#include "engine/image/texture2d.h"
#include "engine/render/shader.h"

namespace halvik {

// Loaded assets stay cached for the process, so the texture needs no keep mark, and replacing the global
// drops the shader's hold on the previous one.
void GameWorldTool::SetShadowMap(std::shared_ptr<engine::Texture2D> tex, float width, float height, float offset) {
  engine::Shader::SetGlobalTexture("_Global_ShadowMap", std::move(tex));
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Width", width);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Height", height);
  engine::Shader::SetGlobalFloat("_Global_ShadowMap_Offset", offset);
}

void GameWorldTool::SetDefaultShadowMap() {
  SetShadowMap(engine::Assets::Load<engine::Texture2D>("DefaultShadowMap"), 1.0f, 1.0f, 0.0f);
}

}  // namespace halvik
