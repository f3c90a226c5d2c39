#pragma once
// One tier of the grade reward scene: its name, the extra coin factor of its top grade, a locked look of
// the name while the tier's first grade is not reached, and one row per grade. The tier layout
// "UI/Prefabs/GradeRewardRoot" carries this component on its root; its parts are found by name.

#include "engine/component.h"
#include "engine/ui/text.h"
#include "framework/ui_binding.h"

namespace halvik {

class GradeRewardRoot : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/GradeRewardRoot";

  // Builds the tier of grades preIndex + 1 to currIndex.
  void Init(int preIndex, int currIndex);

  using Text = engine::ui::Text;
  HALVIK_VV(rewardParent)
  HALVIK_VV(gradeNameText)
  HALVIK_VV_COMPONENT(gradeNameText, Text)
  HALVIK_VV(nameBgObj)
  HALVIK_VV(coinText)
  HALVIK_VV_COMPONENT(coinText, Text)
};

}  // namespace halvik
