/*
 * Alternates between a hidden period and an offer by measuring real time from lastTime, the start
 * of the current period. OnStart picks the shared cycle up where an earlier instance left it, and
 * OnUpdate moves it on: ReRollGift draws an offer, HideGift ends it. A press disables the
 * component and plays a video; a watched one is paid by Pay, and then VideoEnded enables the
 * component again and starts a hidden period. Hiding works through the canvas group, so the node
 * stays active and keeps updating.
 */
#include "features/time_limited_gift.h"

#include <cmath>
#include <memory>
#include <string>

#include "data/equipment_tables.h"
#include "engine/clock.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/reset_registry.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/text/format.h"
#include "engine/time.h"
#include "framework/panex_atlas.h"
#include "framework/sample_sound_2d.h"
#include "home/game_property_panel.h"
#include "platform/sdk_controller.h"
#include "platform/track_data.h"
#include "progression/game_manager.h"
#include "progression/shop_manager.h"
#include "progression/theme_manager.h"
#include "world/driver.h"
#include "world/motorcycle_host.h"

namespace halvik {

namespace {

// The statics outlive every instance, so they are put back explicitly. A lastTime of 0 makes the
// next OnStart begin with a hidden period.
const engine::ResetRegistration kReset("TimeLimitedGift", [] {
  TimeLimitedGift::state = TimeLimitedGift::State::None;
  TimeLimitedGift::lastTime = 0;
  TimeLimitedGift::IsNeedForceReRoll = false;
});

bool IsOffer(TimeLimitedGift::State state) {
  return state == TimeLimitedGift::State::永久满级 || state == TimeLimitedGift::State::钻石礼包;
}

// Gives an empty ref when the child or its component is absent.
template <class T>
engine::Ref<T> ChildComponent(engine::Node& node, const char* name) {
  engine::Node* child = node.Find(name);
  return engine::Ref<T>(child ? child->Get<T>() : nullptr);
}

}  // namespace

float TimeLimitedGift::Now() { return static_cast<float>(engine::Time::sinceStartup()); }

void TimeLimitedGift::OnCreate() {
  canvasGroup = engine::Ref<engine::ui::CanvasGroup>(node().Get<engine::ui::CanvasGroup>());
  rewardImg = ChildComponent<engine::ui::Image>(node(), "reward");
  numberLabel = ChildComponent<engine::ui::Text>(node(), "number");
  giftLabel = ChildComponent<engine::ui::Text>(node(), "giftName");
  timeLabel = ChildComponent<engine::ui::Text>(node(), "time");
  btn = ChildComponent<CustomButton>(node(), "reward");
  btn->onClick.Add(this, &TimeLimitedGift::OnClickBtn);
  btn->SetAdsTag(eAdsTag::reward_time_limited_gift);
}

void TimeLimitedGift::OnStart() {
  // The key carries the day's text, so the count starts over each day. The lowest values that pass
  // the test below are 4 plays and 3 videos.
  const int dailyGiftVideos = SDKControllerBase::GetInt("DailyGift_" + engine::Clock::TodayText());
  // Before the game data is up (a layout on its own) nobody takes part.
  if (GameManager::config && ThemeManager::Instance().playTimes() > 3 && dailyGiftVideos > 2) {
    if (lastTime == 0) {
      HideGift();
    } else if (IsOffer(state)) {
      // Draws the running offer again without touching lastTime, so its countdown continues
      // instead of starting over.
      ShowGift();
    } else if (state == State::隐藏) {
      // The flag is used up only in the hidden state; while an offer is running it stays set for a
      // later start.
      if (IsNeedForceReRoll) {
        ReRollGift();
        IsNeedForceReRoll = false;
      } else {
        Hide();
      }
    }
    return;
  }
  // The shared state is left as it is; only this node goes away.
  Hide();
  engine::Destroy(&node());
}

void TimeLimitedGift::OnUpdate() {
  const float elapsed = Now() - lastTime;
  if (IsOffer(state)) {
    showTime = showDuration - elapsed;
    // Rounded up, so the last second still reads 00:01. With 120 s to show and 54.5 s elapsed,
    // 65.5 becomes 66 and the label reads 01:06.
    const int left = static_cast<int>(std::ceil(showTime));
    mins = left / 60;
    seconds = left % 60;
    if (timeLabel) timeLabel->SetText(engine::Format("{0:00}:{1:00}", mins, seconds));
    if (elapsed > showDuration) HideGift();
  } else if (state == State::隐藏) {
    if (elapsed > hideDuration) ReRollGift();
  }
}

void TimeLimitedGift::ReRollGift() {
  const int r = engine::Random::Range(0, 100);
  // A draw of 29 gives the weapon offer, a draw of 30 the gem pack. ShowGift may still turn the
  // weapon offer into the gem pack.
  state = r < kWeaponOfferPercent ? State::永久满级 : State::钻石礼包;
  lastTime = Now();
  ShowGift();
}

void TimeLimitedGift::ShowGift() {
  if (state == State::永久满级) {
    weaponData = ShopManager::Instance().selectedWeapon();
    // Checked at every showing, since the selected weapon may have changed or reached its top
    // level since the draw. The fallback is written to state, so Pay grants what is on screen, and
    // the weapon branch below can rely on weaponData.
    if (!weaponData || !weaponData->getted || weaponData->isMaxLevel()) state = State::钻石礼包;
  }
  if (state == State::永久满级) {
    numberLabel->SetText("MAX");
    numberLabel->SetColor(kMaxColour);
    giftLabel->SetText(GameManager::GetText("@130001"));
    rewardImg->SetSprite(PanexAtlas::GetSprite(weaponData->template_->icon));
    // One image serves both offers, so each branch sets the native size and its own scale;
    // otherwise the scale of the previous offer would remain.
    rewardImg->SetNativeSize();
    rewardImg->node().SetLocalScale(engine::Vector3(0.5f, 0.5f, 0.5f));
  } else {
    numberLabel->SetText("×" + std::to_string(GameManager::timeLimitedGiftGemCount()));
    numberLabel->SetColor(engine::Color::white);
    giftLabel->SetText(GameManager::GetText("@130002"));
    rewardImg->SetSprite(PanexAtlas::GetSprite("boxdiamond"));
    rewardImg->SetNativeSize();
    rewardImg->node().SetLocalScale(engine::Vector3(0.9f, 0.9f, 0.9f));
  }
  Show();
}

void TimeLimitedGift::Show() {
  canvasGroup->SetAlpha(1);
  canvasGroup->SetBlocksRaycasts(true);
  canvasGroup->SetInteractable(true);
}

// Alpha alone would leave an invisible button that still takes presses, so input is switched off
// with it.
void TimeLimitedGift::Hide() {
  canvasGroup->SetAlpha(0);
  canvasGroup->SetBlocksRaycasts(false);
  canvasGroup->SetInteractable(false);
}

// Unlike Hide, which changes only the look, this also starts a new hidden period.
void TimeLimitedGift::HideGift() {
  Hide();
  state = State::隐藏;
  lastTime = Now();
}

void TimeLimitedGift::OnClickBtn() {
  // One press per video: a second press while it plays would replace the first one's callbacks.
  if (videoPending_ || !IsOffer(state)) return;
  videoPending_ = true;
  SDKControllerBase::Track(TrackData::TrackType::onClickTimeLimitGift);
  // The offer cannot time out while the video plays.
  SetEnabled(false);
  engine::Ref<TimeLimitedGift> self(this);
  // A watched video reports its result and then closes; one closed early only closes. Either way the
  // gift comes back once, hidden, with a new hidden period.
  auto ended = std::make_shared<bool>(false);
  auto end = [self, ended] {
    if (*ended) return;
    *ended = true;
    // If the gift was destroyed during the video, the shared cycle is still moved to the hidden
    // state, so the next instance does not resume the used offer.
    if (self) {
      self->VideoEnded();
    } else {
      state = State::隐藏;
      lastTime = Now();
    }
  };
  GameManager::PlayRewardsVideoAds(
      eAdsTag::reward_time_limited_gift,
      [self, end](bool watched) {
        // Pay has to come first: it reads state to choose the reward, and ending the video sets
        // state to hidden.
        if (watched && self) self->Pay();
        end();
      },
      end);
}

void TimeLimitedGift::Pay() {
  if (state == State::钻石礼包) {
    if (rewardImg) GameManager::FlyGemFrom(rewardImg->node());
    GameManager::AddGem(GameManager::timeLimitedGiftGemCount(), "ad");
    // Raised after the payment, because the pack grows with this count and the player should get
    // the amount on the label.
    GameManager::SetTimeLimitedGemGiftGetCount(GameManager::timeLimitedGemGiftGetCount() + 1);
    return;
  }
  if (state != State::永久满级 || !weaponData) return;
  while (!weaponData->isMaxLevel()) weaponData->Upgrade("time_limited_gift");
  // The weapon data has its new level by now; the rider and the property panel are given it again
  // where they exist.
  MotorcycleHost* host = engine::Scenes::FindFirst<MotorcycleHost>();
  if (host && host->driver()) host->driver()->SetWeapon(*weaponData);
  if (auto* panel = engine::Scenes::FindFirst<GamePropertyPanel>()) panel->SetDataWeapon(weaponData);
  if (host) GameManager::PlayITOEffect("levelup", &host->node(), 2);
  SampleSound2D::PlayEffect("1013");
}

void TimeLimitedGift::VideoEnded() {
  videoPending_ = false;
  SetEnabled(true);
  // Restarts the clock too, so time spent in the video does not count towards the hidden period.
  HideGift();
}

namespace {

// Exposes the two durations to the layout by name; the list is built once, on first use.
const engine::FieldList& TimeLimitedGiftFields() {
  static const engine::FieldList list{
      engine::fields::Member("showDuration", &TimeLimitedGift::showDuration),
      engine::fields::Member("hideDuration", &TimeLimitedGift::hideDuration),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(TimeLimitedGift, TimeLimitedGiftFields());

}  // namespace halvik
