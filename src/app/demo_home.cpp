#include "app/demo_home.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/node.h"
#include "engine/scene.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/message_box.h"
#include "framework/popup_panel.h"
#include "home/new_player_trial_panel.h"
#include "home/trial_panel.h"

namespace halvik {
namespace {

// The layers popups open under.
constexpr std::array<std::string_view, 2> kPopupLayers = {"PopupLayer", "TopLayer"};
// Names a layout gives the button that closes it without taking anything.
constexpr std::array<std::string_view, 6> kCloseNames = {"closeReal", "closeRealBtn", "close",
                                                         "closeBtn",  "btnClose",     "CloseBtn"};

void Tell(const std::string& text) {
  std::printf("halvik-moto: home: the demo player %s\n", text.c_str());
  std::fflush(stdout);
}

bool Finishing(const engine::Component& component) {
  return component.destroyPending() || component.node().destroyPending();
}

// A node whose subtree holds a component the demo answers by its type.
bool HoldsKnownPopup(engine::Node& node) {
  return node.GetInChildren<PopupPanel>(true) || node.GetInChildren<NewPlayerTrialPanel>(true) ||
         node.GetInChildren<MessageBox>(true);
}

// The button that closes a layout without taking anything, or null.
CustomButton* CloseButtonOf(engine::Node& layout) {
  engine::Ref<engine::Node> ref(&layout);
  for (std::string_view name : kCloseNames) {
    engine::Node* found = HalvikUtils::FindNodeInAllChildren(ref, name);
    if (auto* button = found && found->activeInHierarchy() ? found->Get<CustomButton>() : nullptr) return button;
  }
  return nullptr;
}

// The open layouts under the popup layers that the demo knows no class of but can close. The race's own
// strips (the currency bar, the level strip, the health bar) live there too and have no close button.
std::vector<engine::Node*> ClosableLayerChildren() {
  std::vector<engine::Node*> found;
  for (std::string_view layer : kPopupLayers) {
    engine::Node* parent = engine::Scenes::FindNode(layer);
    if (!parent) continue;
    for (int i = 0; i < parent->ChildCount(); ++i) {
      engine::Node* child = parent->Child(i);
      if (child && child->activeInHierarchy() && !child->destroyPending() && !HoldsKnownPopup(*child) &&
          CloseButtonOf(*child))
        found.push_back(child);
    }
  }
  return found;
}

}  // namespace

int ConfirmOpenDialogs() {
  int pressed = 0;
  for (MessageBox* box : engine::Scenes::FindAll<MessageBox>()) {
    engine::Node* confirm = HalvikUtils::FindNodeInAllChildren(box->node(), "confirm");
    auto* button = confirm ? confirm->Get<CustomButton>() : nullptr;
    if (!button || Finishing(*box)) continue;
    std::printf("halvik-moto: the demo player confirms the dialog\n");
    std::fflush(stdout);
    button->onClick.Invoke();
    ++pressed;
  }
  return pressed;
}

int AnswerHomePopups() {
  int answered = ConfirmOpenDialogs();
  // The trial offers first: declining one is what creates the player's vehicle.
  for (TrialPanel* offer : engine::Scenes::FindAll<TrialPanel>()) {
    if (Finishing(*offer)) continue;
    Tell("declines the trial offer (" + offer->TypeName() + ")");
    offer->Completed(true);
    ++answered;
  }
  for (NewPlayerTrialPanel* offer : engine::Scenes::FindAll<NewPlayerTrialPanel>()) {
    if (Finishing(*offer)) continue;
    Tell("declines the pair trial offer");
    offer->ClickRealClose();
    ++answered;
  }
  for (PopupPanel* popup : engine::Scenes::FindAll<PopupPanel>()) {
    if (Finishing(*popup) || dynamic_cast<TrialPanel*>(popup)) continue;
    Tell("closes " + popup->TypeName());
    popup->Close();
    ++answered;
  }
  for (engine::Node* layout : ClosableLayerChildren()) {
    Tell("presses the close button of " + layout->name());
    CloseButtonOf(*layout)->onClick.Invoke();
    ++answered;
  }
  return answered;
}

std::vector<std::string> OpenPopups() {
  std::vector<std::string> open;
  for (MessageBox* box : engine::Scenes::FindAll<MessageBox>())
    if (!Finishing(*box)) open.push_back(box->TypeName());
  for (NewPlayerTrialPanel* offer : engine::Scenes::FindAll<NewPlayerTrialPanel>())
    if (!Finishing(*offer)) open.push_back(offer->TypeName());
  for (PopupPanel* popup : engine::Scenes::FindAll<PopupPanel>())
    if (!Finishing(*popup)) open.push_back(popup->TypeName());
  for (engine::Node* layout : ClosableLayerChildren()) open.push_back(layout->name());
  return open;
}

}  // namespace halvik
