/*
 * Overwrites engine-wide settings whenever a scene controller runs this creation step.
 */
#include "framework/scene_base.h"

#include "engine/render/shader.h"
#include "engine/time.h"
#include "framework/sample_sound_2d.h"
#include "world/game_world_tool.h"

namespace halvik {

void SceneBase::OnCreate() {
  engine::Time::SetScale(1.0f);
  // Shader globals outlive a scene, so the other pages must write 0 to undo the game scene's -14.
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_Y", page() == Page::GameScene ? -14.0f : 0.0f);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_X", 0.0f);
  engine::Shader::SetGlobalFloat("_Global_WorldCurved_Z", 0.0f);
  SampleSound2D::PlayBackground("2001", 1.0f, 1.0f);
  GameWorldTool::SetDefaultShadowMap();
}

}  // namespace halvik
