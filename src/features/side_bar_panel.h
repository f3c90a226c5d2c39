#pragma once
// The side-bar panel of the home page ("UI/Prefabs/SideBarPanel"): a player who opened the game from the
// mini-game host's side bar takes 100 gems once a day ("sideBarReward_" + today's date text); anyone else
// is invited to go there. The gems are paid only while today's key is unset, and
// EventController::getSideBarRewardEvent is raised after the claim. Each action closes the panel; after a
// close nothing pays.

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "framework/custom_button.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class SideBarPanel : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/SideBarPanel";
  static constexpr int kGemReward = 100;

  static void Create(engine::Node* parent);
  static std::string RewardKey();
  static const engine::FieldList& TemplateFields();

  engine::Ref<CustomButton> getRewardBtn;
  engine::Ref<CustomButton> goToSideBarBtn;
  engine::Ref<CustomButton> closeBtn;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void ClickGetReward();
  void ClickGoToSideBar();
  void ClickClose();
  bool closed() const { return closed_; }

 private:
  bool closed_ = false;
};

}  // namespace halvik
