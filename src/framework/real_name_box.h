#pragma once
// Real-name verification with a gem reward, and the anti-addiction notice when play time is limited. One
// dialog at a time, at the top of the scene and kept across scene loads; a request while it is open (or
// while its layout loads) switches it between verification mode and notice mode in place. It lives until
// "close" or a verification that succeeds.

#include <memory>
#include <optional>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"
#include "platform/halvik_application.h"

namespace engine {
struct ResetRegistration;
}

namespace halvik {

class RealNameBox : public engine::Component {
 public:
  using AntiAddictionResultModel = HalvikApplication::AntiAddictionResultModel;
  using AntiAddictionLimitType = HalvikApplication::AntiAddictionLimitType;
  using RealNameVerifiedResult = HalvikApplication::RealNameVerifiedResult;

  static constexpr const char* kLayout = "UI/Prefabs/RealNameDialog";
  static constexpr const char* kRewardReason = "RealNameVerified";

  // The live dialog, or none.
  static inline engine::Ref<RealNameBox> instance;

  // Opens the verification dialog, or turns the open one into it.
  static void Show();
  // Opens the notice for `model`, or turns the open dialog into it; None and PreReminder are ignored.
  static void AntiAddictionNotified(const AntiAddictionResultModel& model);

  // Verification mode.
  void Reinitialize();
  // Notice mode for `model`.
  void Reinitialize(const AntiAddictionResultModel& model);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  using Text = engine::ui::Text;

  // Opens the dialog in the mode asked for (none: verification mode); a request while the layout loads
  // replaces the mode it opens in.
  static void Open(std::optional<AntiAddictionResultModel> notice);
  void Close();
  void OnVerifyClick();
  void OnQuitAppClick();
  void OnVerified(RealNameVerifiedResult result);

  static inline std::weak_ptr<engine::AssetLoad<engine::ObjectTemplate>> loading_;
  static inline std::optional<AntiAddictionResultModel> pendingNotice_;
  static const engine::ResetRegistration kReset;

  HALVIK_VV(title)
  HALVIK_VV_COMPONENT(title, Text)
  HALVIK_VV(tips)
  HALVIK_VV_COMPONENT(tips, Text)
  HALVIK_VV(rewardNode)
  HALVIK_VV(gemCount)
  HALVIK_VV_COMPONENT(gemCount, Text)
  HALVIK_VV(verify)
  HALVIK_VV_COMPONENT(verify, CustomButton)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
  HALVIK_VV(quitApp)
  HALVIK_VV_COMPONENT(quitApp, CustomButton)
};

}  // namespace halvik
