#pragma once
// The controller of "GradeRewardScene": every tier of the grade table with its grades and rewards, in a
// scrolling list, under the currency bar; the bottom bar of the scene is the way back. Its creation step
// replaces the scene base's: the time scale, the world-curve values and the music stay as they were.
// The scene file names the content ("Content", with a content-size fitter) and the currency bar's
// parent ("tokenBoxParent"); each tier is made from the tier layout.

#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "framework/scene_base.h"
#include "framework/ui_binding.h"
#include "progression/grade_design_data.h"

namespace halvik {

class GradeRewardScene : public SceneBase {
 public:
  static constexpr const char* kSceneName = "GradeRewardScene";

  // The grade table, taken at start.
  const DesignGradeTable* gradeData = nullptr;

  Page page() const override { return Page::GradeRewardScene; }
  void OnCreate() override;
  void OnStart() override;

  // The tier bounds: 0, each grade whose successor is of another type, then the last grade; tier k holds
  // the grades after bounds[k] up to bounds[k + 1].
  static std::vector<int> TierBounds(const DesignGradeTable& table);

  HALVIK_VV_NAMED(parent, "Content")
  HALVIK_VV(tokenBoxParent)

 private:
  engine::Routine RefitContent();
};

}  // namespace halvik
