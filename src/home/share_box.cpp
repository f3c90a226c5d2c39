/*
 * Shows a once-a-day reward button and pays out its coins or gems. Init picks the look and the
 * click handler, and Claim pays and then calls Init again to switch to the claimed look. Both
 * consult the stored date for the place through ClaimedToday, so the state survives a restart and
 * is shared by boxes with the same place.
 */
#include "home/share_box.h"

#include "engine/clock.h"
#include "engine/image/asset_keys.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "platform/publish_setting.h"
#include "progression/game_manager.h"

namespace halvik {

// DailyShare is stored under "DailyShare". Renaming an entry in the name list changes its key, and
// a claim already made today is forgotten.
std::string ShareBox::MarkKey(SharePlace place) { return std::string(EnumName(place)); }

bool ShareBox::ClaimedToday(SharePlace place) {
  const std::string key = MarkKey(place);
  // A date other than today's counts as unclaimed, so yesterday's mark needs no cleanup and the
  // next claim overwrites it.
  return engine::Prefs::HasKey(key) && engine::Prefs::GetString(key, "") == engine::Clock::TodayText();
}

// May be called repeatedly on the same box. On a channel without sharing it hides the node and
// leaves the other fields as they were.
void ShareBox::Init(bool isCoin, int count, SharePlace place, int platformCount) {
  if (!PublishSettingData::NowChannelHasShare()) {
    node().SetActive(false);
    return;
  }
  node().SetActive(true);
  rewardCount = count;
  sharePlace = place;
  updateToPlatformCount = platformCount;

  // The box's own handlers are removed first; otherwise a repeated Init would stack them, or leave
  // the coin handler beside the gem one.
  shareBtn->onClick.Remove(this, &ShareBox::ClickShareCoin);
  shareBtn->onClick.Remove(this, &ShareBox::ClickShareGem);
  shareBtn->onClick.Remove(this, &ShareBox::ClickShare);
  rewardIcon->SetSprite(rewardSpr[isCoin ? 0 : 1]);
  shareBtn->onClick.Add(this, isCoin ? &ShareBox::ClickShareCoin : &ShareBox::ClickShareGem);
  rewardIcon->node().SetActive(true);

  if (ClaimedToday(place)) {
    rewardText->SetText(GameManager::GetText("@120002"));
    rewardIcon->node().SetActive(false);
    // Handlers added by others go too. ClickShare has an empty body, so the button stays visible
    // but a press pays nothing.
    shareBtn->onClick.RemoveAll();
    shareBtn->onClick.Add(this, &ShareBox::ClickShare);
    return;
  }
  rewardText->SetText("+" + std::to_string(rewardCount));
}

void ShareBox::ClickShareCoin() { Claim(true); }
void ShareBox::ClickShareGem() { Claim(false); }

void ShareBox::Claim(bool isCoin) {
  // A second press in the same frame finds today's mark and pays nothing.
  if (ClaimedToday(sharePlace)) return;
  // The mark goes in before the grant: the grant saves the store, so both persist together and a kill
  // between the two cannot leave a paid reward without its mark.
  engine::Prefs::SetString(MarkKey(sharePlace), engine::Clock::TodayText());
  if (isCoin) {
    GameManager::AddCoin(rewardCount, "share-coin");
    // The flight starts from the icon, so it is launched before Init hides that icon.
    GameManager::FlyCoinFrom(rewardIcon->node());
  } else {
    GameManager::AddGem(rewardCount, "share-gem");
    GameManager::FlyGemFrom(rewardIcon->node());
  }
  // The mark just written sends Init down its claimed branch, so the zero count is stored but not
  // shown as "+0".
  Init(isCoin, 0, sharePlace, 0);
}

namespace {

// rewardText, rewardIcon, shareBtn: {"node": path} of a component in the layout; rewardSpr: two sprite keys.
const engine::FieldList& ShareBoxFields() {
  static const engine::FieldList list{
      engine::fields::ComponentRef("rewardText", &ShareBox::rewardText),
      engine::fields::ComponentRef("rewardIcon", &ShareBox::rewardIcon),
      engine::fields::ComponentRef("shareBtn", &ShareBox::shareBtn),
      engine::fields::Custom<ShareBox>(
          "rewardSpr",
          [](ShareBox& box, const engine::Json& j, const std::string& key, engine::TemplateContext&) {
            const engine::Json& keys = engine::fields::Field(j, key);
            if (!keys.is_array()) return;
            // Entries past the second are ignored, and one that is not a string leaves its sprite
            // unchanged. A list with one key sets just the coin icon.
            for (std::size_t i = 0; i < box.rewardSpr.size() && i < keys.size(); ++i)
              if (keys[i].is_string()) box.rewardSpr[i] = engine::LoadSprite(keys[i].get<std::string>());
          },
          [](const ShareBox& box, const engine::Node&) {
            engine::Json out = engine::Json::array();
            // A missing sprite is written as null to keep the positions, since index 0 means coin
            // and 1 means gem. Reading skips the null.
            for (const auto& sprite : box.rewardSpr)
              out.push_back(sprite ? engine::Json(engine::KeyOf(sprite)) : engine::Json());
            return out;
          }),
  };
  return list;
}

}  // namespace

HALVIK_COMPONENT(ShareBox, ShareBoxFields());

}  // namespace halvik
