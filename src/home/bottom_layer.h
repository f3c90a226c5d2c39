#pragma once
// The bottom navigation bar of the home page, the two garages and the grade reward scene: motorcycle
// garage, weapon garage, grade rewards and home. A button that leads to the scene the bar sits in does
// nothing. At start it greys the garage buttons until enough levels are played and the grade button until
// the second bronze grade is reached, marks buttons with a dot when something can be bought or claimed,
// and shows a discount badge when an item is on sale; these looks are set once. Before it opens a garage
// it chooses the item the garage shows first (the garage's static `selected`). The layout
// "UI/Prefabs/BottomLayer" is included by every scene that carries the bar; its nodes are found by name.

#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math/math.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"

namespace halvik {

class BottomLayer : public engine::Component {
 public:
  static constexpr const char* kDotHintLayout = "UI/Prefabs/HomeDotHint";
  static constexpr const char* kDotHintName = "HomeDotHint";

  // Button colours (components / 255).
  static constexpr engine::Color kMotorLocked{171 / 255.0f, 171 / 255.0f, 171 / 255.0f, 1};
  static constexpr engine::Color kMotorOpen{0, 215 / 255.0f, 254 / 255.0f, 1};
  static constexpr engine::Color kWeaponLocked{190 / 255.0f, 190 / 255.0f, 190 / 255.0f, 1};
  static constexpr engine::Color kWeaponOpen{105 / 255.0f, 1, 96 / 255.0f, 1};
  static constexpr engine::Color kGradeLocked{171 / 255.0f, 171 / 255.0f, 171 / 255.0f, 1};
  static constexpr engine::Color kGradeOpen{205 / 255.0f, 120 / 255.0f, 226 / 255.0f, 1};

  // The active scene's name, taken at creation.
  std::string currentScene;
  engine::Ref<engine::Node> mGradeFingerHint;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  void OnClickMotor();
  void OnClickWeapon();
  void OnClickGrade();
  void OnClickHome();
  void OnGetGradeReward(int index);
  // Loads the dot layout and places it under `parent`: with `left` mirrored to the top-left corner, with
  // `isGrade` shifted by (10, 10).
  static void ShowDotHint(engine::Node& parent, bool left, bool isGrade);
  static void HideAds();

  HALVIK_VV(weaponBtn)
  HALVIK_VV_COMPONENT(weaponBtn, CustomButton)
  HALVIK_VV(motorBtn)
  HALVIK_VV_COMPONENT(motorBtn, CustomButton)
  HALVIK_VV(gradeBtn)
  HALVIK_VV_COMPONENT(gradeBtn, CustomButton)
  HALVIK_VV(homeBtn)
  HALVIK_VV_COMPONENT(homeBtn, CustomButton)
  HALVIK_VV(weaponDiscount)
  HALVIK_VV(motorDiscount)
  HALVIK_VV(gradeImage)

 private:
  static void SetOpen(engine::Node& button, bool open, engine::Color lockedColour, engine::Color openColour);
  static bool IsOpen(engine::Node& button);
  static void ShowDiscount(engine::Node& badge);
  static void FullPageAdOnWexley();
};

}  // namespace halvik
