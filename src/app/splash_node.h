#pragma once
// The first scene's splash: the logos and health notices the build's channel asks for, the one-time
// privacy consent (declining quits), the sign-in, and the start button that presses itself once the
// player is signed in and preloading has finished. While it waits, each tap on the toy coin banks 10
// coins for the race and home scene.
//
// The application root calls Show from its own creation step, which may run before this component's
// creation step: Show finds its nodes itself, and needs nothing the creation step sets up.

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/math/math.h"
#include "engine/object.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Rect;
class Text;
}  // namespace engine::ui

namespace halvik {
class CustomButton;
}

namespace halvik {

class SplashNode : public engine::Component {
 public:
  static constexpr const char* kPrivacyKey = "privacy_popup";

  // How the consent questions are asked: MessageBox::Create unless a test listens instead.
  using AskFn = std::function<void(const std::string& description, std::function<void()> onConfirm,
                                   std::function<void()> onCancel, bool showCancel)>;
  static AskFn ask;
  static void ResetAsk();

  // Starts the splash; `callback` switches to the game's scene.
  void Show(std::function<void()> callback);
  // Subscribed to EventController::sdkLoginResultEvent.
  void SDKLoginResult(bool isSuccess);

  void OnCreate() override;
  void OnUpdate() override;

  bool canEnterGame() const { return canEnterGame_; }
  int getCoinCount() const { return getCoinCount_; }
  const std::string& loadString() const { return loadString_; }
  const std::string& startBtnTextString() const { return startBtnTextString_; }
  engine::Vector3 oriCoinPos() const { return oriCoinPos_; }

 private:
  // The layout's nodes, found by name below this node the first time they are needed.
  struct Nodes {
    engine::Ref<engine::Node> logoNode, tarnwickLogo, pelmoraLogo, dranicLogo, taptapLogo, healthTips, beginPage,
        ageTips, smallHealthTips, startButton, ownerTip, getCoinButton, getCoinText, coinObj;
  };
  Nodes& nodes();
  halvik::CustomButton* startButton();
  engine::ui::CanvasGroup* Group(const engine::Ref<engine::Node>& node) const;

  void EndOfSplash();
  void OnCoinTap();

  Nodes nodes_;
  bool nodesFound_ = false;

  std::string loadString_;
  std::string startBtnTextString_;
  engine::Ref<engine::ui::Text> startBtnText_;
  engine::Vector3 oriCoinPos_;
  bool canEnterGame_ = false;
  int getCoinCount_ = 0;
};

}  // namespace halvik
