/*
 * Shows a failed one-life run and turns the player's choice into a single outcome. OnCreate reads
 * the remaining continues from ChallengeManager once and wires the buttons to match: only an end
 * while none are left, otherwise a continue and a way to decline. Ending the run and a fully
 * watched video are the two outcomes, and both set finished_, which the handlers check before they
 * act. The progress strip loads on its own and may arrive after the popup is gone.
 */
#include "race/game_world_one_life_dead_panel.h"

#include <utility>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "features/one_life_levels_info.h"
#include "framework/halvik_utils.h"
#include "platform/publish_setting.h"
#include "platform/sdk_controller.h"
#include "progression/challenge_manager.h"
#include "progression/game_manager.h"
#include "race/game_scene.h"

namespace halvik {

HALVIK_COMPONENT(GameWorldOneLifeDeadPanel, engine::fields::None());

namespace {

// The "@" texts of the nodes that are shown; hidden groups keep their layout text.
void LocaliseActive(engine::Node& node) {
  // This also prunes the whole subtree, as children of an inactive node are inactive in the
  // hierarchy too. OnCreate calls it before switching any group, so the layout's own active flags
  // decide what is translated.
  if (!node.activeInHierarchy()) return;
  // The node's name is itself the text key. A node without a Text is passed over, but its children
  // are still visited.
  if (!node.name().empty() && node.name()[0] == '@')
    if (auto* text = node.Get<engine::ui::Text>()) text->SetText(GameManager::GetText(node.name()));
  for (int i = 0; i < node.ChildCount(); ++i) LocaliseActive(*node.Child(i));
}

}  // namespace

GameWorldOneLifeDeadPanel& GameWorldOneLifeDeadPanel::Create(engine::Node& parent,
                                                             std::function<void()> continueCallback,
                                                             std::function<void(const std::string&)> trackCallback) {
  GameWorldOneLifeDeadPanel& panel = HalvikUtils::Instantiate(kLayout, &parent).Add<GameWorldOneLifeDeadPanel>();
  // OnCreate has already run here, so it must not rely on either callback. The handlers test both
  // for empty before calling them.
  panel.onContinue = std::move(continueCallback);
  panel.onTrack = std::move(trackCallback);
  return panel;
}

void GameWorldOneLifeDeadPanel::OnCreate() {
  PopupPanel::OnCreate();
  LocaliseActive(node());
  vvnothanks_Text()->SetText(GameManager::GetText("@12005"));
  ChallengeManager& challenge = ChallengeManager::instance();
  // levelIndex() counts from 0, so failing at index 3 shows level 4.
  vvlevel_Text()->SetText(GameManager::GetText("@26025", challenge.levelIndex() + 1));

  LoadLevelsInfo();

  const int remaining = challenge.remainingTimes();
  if (remaining <= 0) {
    vvcontinueNode()->SetActive(false);
    vvendChallenge_CustomButton()->onClick.Add(this, &GameWorldOneLifeDeadPanel::OnPressEnd);
  } else {
    vvchallengeTimes_Text()->SetText(GameManager::GetText("@26028", remaining));
    // The parent is hidden rather than the button alone, so everything grouped with the end button
    // disappears with it.
    if (engine::Node* group = vvendChallenge()->parent()) group->SetActive(false);
    vvnothanks_CustomButton()->onClick.Add(this, &GameWorldOneLifeDeadPanel::OnPressNothanks);
    vvcontinueBtn_CustomButton()->onClick.Add(this, &GameWorldOneLifeDeadPanel::OnPressContinue);
  }
  // This runs after the branch above and regardless of the remaining continues, so on this channel
  // the second decline button replaces the first even when none are left.
  if (PublishSettingData::channelType() == ChannelType::Weixin) {
    vvnothanksBtn()->SetActive(true);
    vvnothanksBtn_CustomButton()->onClick.Add(this, &GameWorldOneLifeDeadPanel::OnPressNothanks);
    vvnothanks()->SetActive(false);
  }
  vvblueBg_CustomButton()->onClick.Add(this, &GameWorldOneLifeDeadPanel::OnClickBlueBg);
}

void GameWorldOneLifeDeadPanel::LoadLevelsInfo() {
  engine::Ref<engine::Node> holder = vvLevelsInfoNode();
  // The callback captures a Ref to the holder node and not the panel, so it can test whether the
  // target still exists. A failed load costs only the strip; the buttons work without it.
  HalvikUtils::GetTempHandle(kLevelsInfoLayout)->OnCompleted([holder](engine::AssetLoad<engine::ObjectTemplate>& done) {
    // The popup may have been left (a continue destroys it) before the strip arrived.
    if (!holder) return;
    if (!done.result()) {
      engine::Log::Error("GameWorldOneLifeDeadPanel: the progress strip did not load");
      return;
    }
    engine::Node& strip = engine::Templates::Instantiate(*done.result(), holder.get());
    strip.Add<OneLifeLevelsInfo>().MarkDeath();
  });
}

void GameWorldOneLifeDeadPanel::OnPressNothanks() {
  if (finished_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifeNoThanks);
  // finished_ is left for OnPressEnd to set; setting it here would make that call return at once
  // and the run would never stop.
  OnPressEnd();
}

void GameWorldOneLifeDeadPanel::OnPressEnd() {
  if (finished_) return;
  finished_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifeEnd);
  ChallengeManager::instance().Stop();
  // The callback owns a copy of onTrack and does not touch the panel, so it does not depend on the
  // popup surviving the ad. The run is already stopped by then.
  GameManager::PlayInterstitialAd(GameManager::eAdsTag::inter_challenge_end,
                                  [track = onTrack] {
                                    if (track) track("nothanks");
                                    GameScene::Enter(GameScene::SceneMode::normal, true);
                                  });
}

void GameWorldOneLifeDeadPanel::OnPressContinue() {
  if (finished_) return;
  SDKControllerBase::Track(TrackData::TrackType::onClickOneLifeContinue);
  // finished_ stays false while the video plays, so an aborted video leaves the popup usable for
  // another try or for ending the run.
  GameManager::PlayRewardsVideoAds(
      GameManager::eAdsTag::reward_challenge_continue, [self = engine::Ref<GameWorldOneLifeDeadPanel>(this)](bool watched) {
        GameWorldOneLifeDeadPanel* panel = self.get();
        // Ending the run while the video played, or a second result, leaves the run as it is.
        if (!watched || !panel || panel->finished_) return;
        panel->finished_ = true;
        // Both callbacks are copied out first because the panel must not be touched once its node
        // is destroyed. The continue is spent before onContinue runs, so the receiver sees the
        // updated run.
        auto continued = panel->onContinue;
        auto track = panel->onTrack;
        engine::Destroy(&panel->node());
        ChallengeManager::instance().Continue();
        if (continued) continued();
        if (track) track("ads");
      });
}

void GameWorldOneLifeDeadPanel::OnClickBlueBg() {
  if (PublishSettingData::channelType() != ChannelType::KuaishouMini) return;
  // The background continues only while there is a continue to spend; once they are gone it does
  // nothing, like the hidden continue button it stands in for.
  if (ChallengeManager::instance().remainingTimes() <= 0) return;
  OnPressContinue();
}

}  // namespace halvik
