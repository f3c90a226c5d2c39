#pragma once
// The steps the level result and the gem result popups take alike: the title's drop-in, the banner, one
// frame of the multiplier bar, the next-level button's video marks, the rewarded video and the closing
// interstitial. Each popup keeps its own figures and payouts.

#include <utility>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "progression/game_manager.h"
#include "race/game_world_result_panel_slider.h"

namespace halvik {

// Hides the title, drops the "circle" below `panel` in from above the screen and then pops the title in.
void DropInResultTitle(engine::Node& panel, engine::Node& title);

// The banner of a result popup: channels with sharing keep theirs hidden; the mini-game channel that
// shows it at creation keeps it as it is.
void ShowResultBanner();

// One frame of the multiplier bar: moves it, takes its zone's multiple and speed, colours the arrow and
// shows the multiple with the video's payout (`base` x multiple). Nothing happens without a bar.
void StepResultBar(MultipleSliderMotion& motion, const MultipleSliderZones& zones, int base, int& multiple,
                   engine::ui::Slider* bar, engine::ui::Image* arrow, engine::ui::Text* multipleText,
                   engine::ui::Text* payout);

// Shows or hides the next-level button's video marks (mask, ad icon, multiple) and moves its label to
// leave room for them; `labelPosX` keeps the label's first placement.
void ShowNextLevelAdMarks(bool isOn, float& labelPosX, engine::Node* label, engine::Node* mask, engine::Node* ad,
                          engine::Node* multi);

// Plays a rewarded video; `pay` runs on the popup once the video was watched, if the popup still exists.
template <class Panel, class Pay>
void PlayResultVideo(Panel& panel, GameManager::eAdsTag tag, Pay pay) {
  engine::Ref<Panel> self(&panel);
  GameManager::PlayRewardsVideoAds(tag, [self, pay = std::move(pay)](bool watched) {
    if (Panel* popup = self.get(); watched && popup) pay(*popup);
  });
}

// Offers the closing interstitial, then hands the popup to the race if it still exists.
template <class Panel>
void OfferEndInterstitial(Panel& panel) {
  engine::Ref<Panel> self(&panel);
  GameManager::PlayInterstitialAd(GameManager::eAdsTag::inter_end, [self] {
    Panel* popup = self.get();
    if (popup && popup->onResultCompleted) popup->onResultCompleted(*popup);
  });
}

}  // namespace halvik
