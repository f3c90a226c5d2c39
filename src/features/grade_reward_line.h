#pragma once
// One grade row of the grade reward scene: the grade's number on its tier's sprites, one reward cell per
// reward, a cover while the grade is not reached and a marker on the first grade not reached. The row
// layout "UI/Prefabs/GradeLineReward" carries this component on its root; its parts are found by name.

#include "engine/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace halvik {

class GradeLineReward : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GradeLineReward";

  // Builds the row of grade `rewardIndex` (1-based).
  void Init(int rewardIndex);

  using Image = engine::ui::Image;
  using Text = engine::ui::Text;
  HALVIK_VV(numberBgImage)
  HALVIK_VV_COMPONENT(numberBgImage, Image)
  HALVIK_VV(numberImage)
  HALVIK_VV_COMPONENT(numberImage, Image)
  HALVIK_VV(numberText)
  HALVIK_VV_COMPONENT(numberText, Text)
  HALVIK_VV(rewardParent)
  HALVIK_VV(bgObj)
  HALVIK_VV(lineObj)

 private:
  static void LoadSprite(const std::string& key, engine::Ref<Image> target);
};

}  // namespace halvik
