#pragma once
// The player's HP bar with its HP number, on the race HUD's top layer. Hidden until the race scene shows
// it; every change of the player's HP rewrites the number and the fill and punches the bar.

#include "engine/component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace halvik {

class Motorcycle;

class GameWorldHPBar : public engine::Component {
  using Text = engine::ui::Text;
  using Image = engine::ui::Image;
  using CanvasGroup = engine::ui::CanvasGroup;

 public:
  static constexpr const char* kLayout = "UI/Prefabs/GameScene/GameWorldHPBar";
  // Seconds of the show and hide fades (unscaled).
  static constexpr float kFadeTime = 0.15f;

  // Instantiates the layout under `parent` and adds the component to its root.
  static GameWorldHPBar& Create(engine::Node& parent);

  void Show();
  void Hide();

  void OnCreate() override;
  void OnUpdate() override;

  // Set by the race scene at race start and after every continue.
  engine::Ref<Motorcycle> player;
  int lastHP = -1;

  HALVIK_VV_ROOT(GameWorldHPBar)
  HALVIK_VV_COMPONENT(GameWorldHPBar, CanvasGroup)
  HALVIK_VV(rootNode)
  HALVIK_VV(HPImage)
  HALVIK_VV_COMPONENT(HPImage, Image)
  HALVIK_VV(HP)
  HALVIK_VV_COMPONENT(HP, Text)
};

}  // namespace halvik
