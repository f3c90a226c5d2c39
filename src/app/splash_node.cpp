/*
 * Runs the splash as a chain of steps. Show hides the pages, picks the logos and queues a tween
 * sequence that ends in EndOfSplash, which reveals the begin page and asks for consent; accepting
 * starts the sign-in. SDKLoginResult records the outcome, and OnUpdate waits until it is positive
 * and preloading is over, then invokes the start button's click, which holds the callback given to
 * Show. The coin taps run beside this chain and do not affect it.
 */
#include "app/splash_node.h"

#include <vector>

#include "app/game_application.h"
#include "engine/app.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/reset_registry.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/halvik_utils.h"
#include "framework/message_box.h"
#include "platform/event_controller.h"
#include "platform/halvik_application.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/game_manager.h"
#include "progression/progression_services.h"

namespace halvik {

HALVIK_COMPONENT(SplashNode, engine::fields::None());

namespace {

using Channel = HalvikApplication::Channel;

constexpr int kCoinsPerTap = 10;
constexpr float kCoinRise = 35.0f;
// Shared by the coin's move and its fade, so the coin is fully transparent just as it stops.
constexpr float kCoinFlyTime = 0.3f;

// Without a platform layer the stand-alone defaults hold: channel brackfen_h5, no app tag.
Channel CurrentChannel() {
  HalvikApplication* app = ProgressionServices::application;
  return app ? app->channel() : Channel::brackfen_h5;
}

std::string CurrentAppTag() {
  HalvikApplication* app = ProgressionServices::application;
  return app ? app->appTag() : std::string();
}

// The root's grouping of its channel; the stand-alone channel brackfen_h5 is one of the game's own.
bool MyselfChannel() {
  if (auto* root = dynamic_cast<GameApplication*>(ProgressionServices::application)) return root->myselfChannel();
  // The cast also fails for an application of another type, which is not one of the game's own;
  // only having no application at all counts as stand-alone.
  return ProgressionServices::application == nullptr;
}

// Channels whose platform asks for consent itself, or (Douyin) in its own three steps.
bool SkipsPrivacyDialog(ChannelType type) {
  switch (type) {
    case ChannelType::GooglePlay:
    case ChannelType::Douyin:
    case ChannelType::KuaishouMiniOversea:
    case ChannelType::FacebookMini:
    case ChannelType::XiaomiOversea:
    case ChannelType::XiaomiH5Oversea:
    case ChannelType::Wexley:
    case ChannelType::QuarnelWeixinMini:
    case ChannelType::BaiduHGameH5:
      return true;
    // A channel type that is not listed gets the dialog, so a new one asks by default.
    default:
      return false;
  }
}

// Reached by a confirmed question and also directly by AskConsent, so a channel that skips the
// dialog stores the key on its first launch too. The key is written once, but Login runs at every
// launch.
void Accept() {
  if (!SDKControllerBase::HasKey(SplashNode::kPrivacyKey)) {
    SDKControllerBase::SetInt(SplashNode::kPrivacyKey, 1);
    engine::Prefs::Save();
  }
  SDKController::Login();
}

// Nothing is stored, so the question comes again at the next launch.
void Decline() { engine::App::Quit(); }

// What counts is that the key exists, not its value. Once it does, every channel goes straight to
// Accept.
void AskConsent() {
  bool asked = SDKControllerBase::HasKey(SplashNode::kPrivacyKey);
  ChannelType type = PublishSettingData::channelType();
  if (!asked && !SkipsPrivacyDialog(type)) {
    SplashNode::ask(GameManager::GetText(MyselfChannel() ? "@3017" : "@3006"), Accept, Decline, true);
  } else if (type == ChannelType::Douyin && !asked) {
    // Each confirmation opens the next question, and only the third one reaches Accept. Declining
    // the second or third therefore stores nothing, and all three are asked again next time.
    SplashNode::ask(
        GameManager::GetText("@130011"),
        [] {
          SplashNode::ask(
              GameManager::GetText("@130009"),
              [] { SplashNode::ask(GameManager::GetText("@130010"), Accept, Decline, true); }, Decline, true);
        },
        Decline, true);
  } else {
    Accept();
  }
}

// The node's world position with its canvas placed and every rectangle above it laid out, so it holds
// even when asked before the canvas's own steps have run.
engine::Vector3 SettledWorldPosition(engine::Node& node) {
  std::vector<engine::Node*> chain;
  for (engine::Node* at = &node; at; at = at->parent()) chain.push_back(at);
  // Walks from the topmost ancestor down to the node, because a rectangle's place depends on its
  // parent's being settled first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (auto* canvas = (*it)->Get<engine::ui::Canvas>(); canvas && canvas->isRootCanvas()) canvas->Place();
    // The returned value is not needed; the call is made so that this rectangle is laid out before
    // those below it.
    if (auto* rect = engine::ui::Rect::Of(**it)) rect->anchoredPosition();
  }
  return node.position();
}

// Accepts an empty reference, so Show can switch nodes that a layout does not have.
void SetActive(const engine::Ref<engine::Node>& node, bool active) {
  if (engine::Node* n = node.get()) n->SetActive(active);
}

}  // namespace

SplashNode::AskFn SplashNode::ask = &halvik::MessageBox::Create;

void SplashNode::ResetAsk() { ask = &halvik::MessageBox::Create; }

namespace {
// Puts the message box back on a registry reset, so a replaced `ask` does not carry over.
const engine::ResetRegistration kReset("SplashNode", &SplashNode::ResetAsk);
}  // namespace

SplashNode::Nodes& SplashNode::nodes() {
  if (nodesFound_) return nodes_;
  // Set before the search, so a name that is not found stays empty and is not searched for again.
  // Callers have to check each reference, and the layout must be in place at the first call.
  nodesFound_ = true;
  engine::Ref<engine::Node> self(node());
  auto find = [&](const char* name) { return engine::Ref<engine::Node>(halvik::HalvikUtils::FindNodeInAllChildren(self, name)); };
  nodes_.logoNode = find("logoNode");
  nodes_.tarnwickLogo = find("tarnwickLogo");
  nodes_.pelmoraLogo = find("pelmoraLogo");
  nodes_.dranicLogo = find("dranicLogo");
  nodes_.taptapLogo = find("taptapLogo");
  nodes_.healthTips = find("healthTips");
  nodes_.beginPage = find("BeginPage");
  // This and the next lookup start from beginPage, which therefore has to be found before them.
  nodes_.ageTips = halvik::HalvikUtils::FindNodeByName(nodes_.beginPage, "AgeTips");
  nodes_.smallHealthTips = halvik::HalvikUtils::FindNodeByName(nodes_.beginPage, "健康游戏忠告");
  nodes_.startButton = find("StartButton");
  nodes_.ownerTip = find("ownerTip");
  nodes_.getCoinButton = find("GetCoinButton");
  nodes_.getCoinText = find("GetCoinText");
  nodes_.coinObj = find("CoinObj");
  return nodes_;
}

halvik::CustomButton* SplashNode::startButton() {
  engine::Node* button = nodes().startButton.get();
  return button ? button->Get<halvik::CustomButton>() : nullptr;
}

engine::ui::CanvasGroup* SplashNode::Group(const engine::Ref<engine::Node>& node) const {
  engine::Node* n = node.get();
  return n ? n->Get<engine::ui::CanvasGroup>() : nullptr;
}

void SplashNode::OnCreate() {
  EventController::sdkLoginResultEvent.Add(this, &SplashNode::SDKLoginResult, true);
  // Comes before the caption is read below, so the text kept for restoring the button after
  // loading is the localised one.
  GameManager::LocaliseTexts(node());
  if (engine::Node* button = nodes().startButton.get()) {
    if (auto* text = button->GetInChildren<engine::ui::Text>(true)) {
      startBtnText_ = engine::Ref<engine::ui::Text>(text);
      startBtnTextString_ = text->text();
    }
  }
  loadString_ = GameManager::GetText("@1021");
}

void SplashNode::Show(std::function<void()> callback) {
  Channel channel = CurrentChannel();
  std::string appTag = CurrentAppTag();
  // These builds play no splash: the callback runs at once instead of being attached to the
  // button, and EndOfSplash with its consent question is not reached.
  if (channel == Channel::android_csj || appTag == "1001-fennick") {
    if (callback) callback();
    return;
  }

  Nodes& n = nodes();
  SetActive(n.dranicLogo, false);
  SetActive(n.taptapLogo, false);
  // Both layers are made transparent and deaf to input but stay active, so that EndOfSplash can
  // bring up the begin page by its group alone.
  for (engine::ui::CanvasGroup* group : {Group(n.beginPage), Group(n.logoNode)}) {
    if (!group) continue;
    group->SetAlpha(0);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
  }

  if (halvik::CustomButton* button = startButton()) {
    if (callback) button->onClick.Add(std::move(callback));
    // Stays disabled until the sign-in succeeds; OnUpdate also holds it disabled while resources
    // load.
    button->SetEnabled(false);
  }
  if (engine::Node* coinButton = n.getCoinButton.get()) {
    if (auto* button = coinButton->Get<halvik::CustomButton>()) button->onClick.Add(*this, [this] { OnCoinTap(); });
  }
  // Taken before any tap can move the coin, since every tap starts its flight from here. The
  // settled position is needed because Show may run before the canvas has been laid out.
  if (engine::Node* coin = n.coinObj.get()) oriCoinPos_ = SettledWorldPosition(*coin);

  // The two kelvox channels keep the logos as the layout has them. Elsewhere pelmoraLogo goes, and
  // one case applies in this order: the Middle East channel shows dranicLogo, the "taptap" tag
  // shows taptapLogo, and otherwise tarnwickLogo moves to its anchor, as it no longer shares the
  // space.
  if (channel != Channel::ios_kelvox && channel != Channel::android_kelvox) {
    SetActive(n.pelmoraLogo, false);
    if (channel == Channel::android_middleeast) {
      SetActive(n.dranicLogo, true);
    } else if (appTag == "taptap") {
      SetActive(n.taptapLogo, true);
    } else if (engine::Node* logo = n.tarnwickLogo.get()) {
      if (auto* rect = engine::ui::Rect::Of(*logo)) rect->SetAnchoredPosition({0, 0});
    }
  }

  engine::Sequence sequence = engine::Tween::Sequence();
  sequence.SetTarget(*this);
  // The notice takes 0.3 + 0.3 + 1.7 = 2.3 seconds. A missing group or text is replaced by a pause
  // of the same length, so the timing holds for any layout.
  if (PublishSettingData::NowChannelHasFullScreenHealthTip()) {
    // The logo layer is already transparent: its fade is a 0.3 s blank before the notice fades in.
    if (auto* logoGroup = Group(n.logoNode)) sequence.Append(engine::Tween::Fade(*logoGroup, 0, 0.3f));
    else sequence.AppendInterval(0.3f);
    engine::ui::Text* notice = n.healthTips ? n.healthTips->Get<engine::ui::Text>() : nullptr;
    if (notice) sequence.Append(engine::Tween::Fade(*notice, 1, 0.3f));
    else sequence.AppendInterval(0.3f);
    sequence.AppendInterval(1.7f);
  }
  if (!PublishSettingData::NowChannelHasSmallHealthTipAndAgeTip()) {
    SetActive(n.ageTips, false);
    SetActive(n.smallHealthTips, false);
  }
  // Appended last, so it follows the notice; on a channel without one it is the sequence's only
  // step.
  sequence.AppendCallback([this] { EndOfSplash(); });

  SetActive(n.ownerTip, PublishSettingData::channelType() == ChannelType::KuaishouMini);
}

void SplashNode::EndOfSplash() {
  Nodes& n = nodes();
  if (auto* logoGroup = Group(n.logoNode)) logoGroup->SetAlpha(0);
  if (engine::Node* notice = n.healthTips.get()) {
    if (auto* text = notice->Get<engine::ui::Text>()) text->SetEnabled(false);
  }
  if (auto* page = Group(n.beginPage)) {
    page->SetAlpha(1);
    page->SetInteractable(true);
    page->SetBlocksRaycasts(true);
  }
  // The page is revealed first, so the question appears over it. The start button on it is still
  // waiting for the sign-in.
  AskConsent();
}

void SplashNode::SDKLoginResult(bool isSuccess) {
  if (halvik::CustomButton* button = startButton()) button->SetEnabled(isSuccess);
  // Here the button follows the result at once but the flag only a second later. OnUpdate needs
  // the flag, so the automatic press is held back for that second.
  if (PublishSettingData::channelType() == ChannelType::FacebookMini) {
    DelayCall("canEnterGame", 1.0f, [this, isSuccess] { canEnterGame_ = isSuccess; });
  } else {
    canEnterGame_ = isSuccess;
  }
}

void SplashNode::OnUpdate() {
  halvik::CustomButton* button = startButton();
  if (!button) return;
  // Checked first and on every frame, so a sign-in that succeeds during loading cannot leave the
  // button enabled. When loading is over but the sign-in is not, neither branch applies and the
  // loading caption stays.
  if (GameApplication::IsLoadingRes) {
    button->SetEnabled(false);
    if (startBtnText_) startBtnText_->SetText(loadString_);
  } else if (canEnterGame_) {
    if (!button->enabled()) button->SetEnabled(true);
    // Also when the sign-in enabled the button after preloading had ended, so the loading caption goes.
    if (startBtnText_ && startBtnText_->text() != startBtnTextString_) startBtnText_->SetText(startBtnTextString_);
  }
  // Pressed again every frame until the scene goes: the scene switch ignores all but the first.
  if (!GameApplication::IsLoadingRes && button->enabled() && canEnterGame_ && button->onClick.HasListeners())
    button->onClick.Invoke();
}

void SplashNode::OnCoinTap() {
  Nodes& n = nodes();
  engine::Node* coin = n.coinObj.get();
  engine::ui::Image* image = coin ? coin->Get<engine::ui::Image>() : nullptr;
  if (coin) {
    // A tap during the last flight starts a fresh one instead of fighting it.
    engine::Tween::Kill(*coin);
    coin->SetPosition(oriCoinPos_);
  }
  if (image) {
    engine::Tween::Kill(*image);
    image->SetColor(engine::Color(1, 1, 1, 1));
  }
  // The coins are banked even when the coin or its label is missing. The label shows the sum for
  // this splash only: the third tap gives "X 30".
  GameManager::AddSplashPageCoin(kCoinsPerTap);
  getCoinCount_ += kCoinsPerTap;
  if (engine::Node* label = n.getCoinText.get()) {
    if (auto* text = label->Get<engine::ui::Text>()) text->SetText("X " + std::to_string(getCoinCount_));
  }
  // Both tweens start only after the old ones were killed and the place and colour restored;
  // killing later would stop these as well.
  if (coin) engine::Tween::LocalMoveY(*coin, kCoinRise, kCoinFlyTime);
  if (image) engine::Tween::Fade(*image, 0, kCoinFlyTime);
}

}  // namespace halvik
