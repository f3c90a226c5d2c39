/*
 * Runs the identity verification dialog in two modes: a voluntary one with a gem reward and a
 * notice that the player cannot close. Both entry points meet in Open, which reuses the live
 * dialog, updates a load in progress or starts a new one. The instance reference, the load handle
 * and the pending notice are static and together keep it to one dialog. Verification goes out to
 * the application and comes back through OnVerified, which pays the reward and closes.
 */
#include "framework/real_name_box.h"

#include <string>
#include <utility>

#include "data/world_tables.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"
#include "progression/game_services.h"
#include "progression/progression_services.h"

namespace halvik {

namespace {

// The amount shown on creation and the amount paid both come from here; a missing configuration
// gives 0.
int AuthenticationGem() {
  const MainTemplate* config = GameServices::config();
  return config && config->constant ? config->constant->authenticationGem : 0;
}

// Null means the limit type has no notice text of its own.
const char* NoticeKey(HalvikApplication::AntiAddictionLimitType limitType) {
  using Limit = HalvikApplication::AntiAddictionLimitType;
  switch (limitType) {
    case Limit::TimeUsed: return "@22011";
    case Limit::InLimitDuration: return "@22009";
    case Limit::GuestRecreate: return "@22012";
    case Limit::GuestExperenceTimeUsed: return "@22013";
    default: return nullptr;
  }
}

}  // namespace

// Drops the load state on a reset so that a later Open does not wait for an earlier load.
const engine::ResetRegistration RealNameBox::kReset("RealNameBox", [] {
  loading_.reset();
  pendingNotice_.reset();
});

void RealNameBox::Show() { Open(std::nullopt); }

void RealNameBox::AntiAddictionNotified(const AntiAddictionResultModel& model) {
  // These two kinds do not open the dialog or alter one that is already open.
  if (model.limitType == AntiAddictionLimitType::None || model.limitType == AntiAddictionLimitType::PreReminder) return;
  Open(model);
}

void RealNameBox::Open(std::optional<AntiAddictionResultModel> notice) {
  // A dialog awaiting destruction does not count as open; switching its mode would show nothing
  // after it goes.
  if (RealNameBox* box = instance.get(); box && !box->node().destroyPending()) {
    notice ? box->Reinitialize(*notice) : box->Reinitialize();
    return;
  }
  // Stored before the load check so that the latest request wins: a notice arriving while Show is
  // still loading opens the dialog as a notice, and the reverse holds too.
  pendingNotice_ = notice;
  if (auto pending = loading_.lock(); pending && !pending->done()) return;  // it opens in the latest mode
  auto load = HalvikUtils::GetTempHandle(kLayout);
  // Recorded before the callback is attached, because the callback clears it, even if it should
  // run at once.
  loading_ = load;
  load->OnCompleted([](engine::AssetLoad<engine::ObjectTemplate>& done) {
    loading_.reset();
    // Takes the mode and empties the slot in one step, before the failure check, so a failed load
    // leaves no notice behind.
    std::optional<AntiAddictionResultModel> mode = std::exchange(pendingNotice_, std::nullopt);
    if (!done.result()) {
      engine::Log::Error("RealNameBox: the layout did not load");
      return;
    }
    engine::Node& node = engine::Templates::Instantiate(*done.result(), nullptr);
    RealNameBox& box = node.Add<RealNameBox>();
    mode ? box.Reinitialize(*mode) : box.Reinitialize();
  });
}

void RealNameBox::OnCreate() {
  instance = this;
  engine::Scenes::KeepAcrossLoads(node());
  vvgemCount_Text()->SetText(std::to_string(AuthenticationGem()));
  vvclose_CustomButton()->onClick.Add(*this, [this] { Close(); });
  vvverify_CustomButton()->onClick.Add(*this, [this] { OnVerifyClick(); });
  vvquitApp_CustomButton()->onClick.Add(*this, [this] { OnQuitAppClick(); });
  GameServices::LocaliseTexts(node());
}

void RealNameBox::OnDestroy() {
  // Close may already have made room for a new dialog, whose reference must survive the late
  // destruction of this one.
  if (instance.get() == this) instance.reset();
}

// Sets every switchable node, including those to hide, because the same dialog may have been
// showing a notice before.
void RealNameBox::Reinitialize() {
  vvtitle_Text()->SetText(GameServices::GetText("@22001"));
  vvclose()->SetActive(true);
  vvrewardNode()->SetActive(true);
  vvverify()->SetActive(true);
  vvtips()->SetActive(false);
  vvquitApp()->SetActive(false);
}

void RealNameBox::Reinitialize(const AntiAddictionResultModel& model) {
  bool needVerified = GameServices::needRealNameVerified();
  vvtitle_Text()->SetText(GameServices::GetText("@22006"));
  vvclose()->SetActive(false);
  vvrewardNode()->SetActive(false);
  vvtips()->SetActive(true);
  // Exactly one of the two buttons is shown: verify while verification is still needed, otherwise
  // quit.
  vvverify()->SetActive(needVerified);
  vvquitApp()->SetActive(!needVerified);
  const char* key = NoticeKey(model.limitType);
  std::string tips = key ? GameServices::GetText(key) : std::string();
  // The invitation to verify is appended only when the verify button is there to act on it.
  if (needVerified) tips += GameServices::GetText("@22014");
  vvtips_Text()->SetText(tips);
}

void RealNameBox::Close() {
  // Released before the node goes, so an Open from now on builds a fresh dialog.
  if (instance.get() == this) instance.reset();
  engine::Destroy(node());
}

void RealNameBox::OnQuitAppClick() {
  if (HalvikApplication* app = ProgressionServices::application) app->QuitApp();
}

void RealNameBox::OnVerifyClick() {
  HalvikApplication* app = ProgressionServices::application;
  if (!app) return;
  // The answer may arrive after the dialog is gone, so the callback holds a reference it can test
  // instead of a bare this.
  engine::Ref<RealNameBox> self(this);
  app->DealRealNameVerified([self](RealNameVerifiedResult result) {
    if (RealNameBox* box = self.get()) box->OnVerified(result);
  });
}

void RealNameBox::OnVerified(RealNameVerifiedResult result) {
  // One settled verification per dialog: a late or repeated answer pays nothing more.
  if (node().destroyPending()) return;
  switch (result) {
    case RealNameVerifiedResult::SuccForAdult:
    case RealNameVerifiedResult::SuccForMinorAdult: {
      engine::ui::Canvas* canvas = HalvikUtils::RootCanvas();
      // The gems fly from the root canvas if there is one, else from the dialog itself.
      GameServices::FlyGemFrom(canvas ? canvas->node() : node());
      GameServices::AddGem(AuthenticationGem(), kRewardReason);
      GameServices::SetNeedRealNameVerified(false);
      Close();
      break;
    }
    // Closes in the same way but pays no gems.
    case RealNameVerifiedResult::AlreadyVerified:
      GameServices::SetNeedRealNameVerified(false);
      Close();
      break;
    // Any other result leaves the dialog open, so the player can press verify again.
    default:
      break;
  }
}

HALVIK_COMPONENT(RealNameBox, engine::fields::None());

}  // namespace halvik
