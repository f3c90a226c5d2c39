/*
 * Fills and runs a popup that offers a weapon and a motorcycle on trial in exchange for a rewarded
 * video. OnCreate binds the three buttons, and Init then stores the offer and draws both halves.
 * Accepting writes the offer into GameManager's static trial fields and changes scene, while
 * dismissing just destroys the node. The accept and dismiss paths share closed_, so whichever
 * finishes first makes the other do nothing. TemplateFields connects the node members to the
 * layout by name.
 */
#include "home/new_player_trial_panel.h"

#include <string>
#include <utility>

#include "data/equipment_tables.h"
#include "engine/node.h"
#include "engine/template_fields.h"
#include "engine/text/format.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/loading_scene.h"
#include "framework/panex_atlas.h"
#include "home/shop_tag.h"
#include "platform/publish_setting.h"
#include "progression/game_manager.h"
#include "progression/shop_data.h"

namespace halvik {

namespace {

// A missing node, or one without a CustomButton, is skipped, so a layout may leave a button out.
void Bind(const engine::Ref<engine::Node>& button, NewPlayerTrialPanel* panel, void (NewPlayerTrialPanel::*handler)()) {
  if (!button) return;
  if (auto* custom = button->Get<CustomButton>()) custom->onClick.Add(panel, handler);
}

// The value is whole, so the format shows no decimals: 120 gives "120" and 0 gives "0".
void SetText(const engine::Ref<engine::Node>& node, int value) {
  if (!node) return;
  if (auto* text = node->Get<engine::ui::Text>()) text->SetText(engine::ToString(engine::FormatArg(value), "0.#"));
}

void SetIcon(const engine::Ref<engine::Node>& node, const std::string& icon) {
  if (!node) return;
  if (auto* image = node->Get<engine::ui::Image>()) image->SetSprite(PanexAtlas::GetSprite(icon));
}

// Returns an empty reference when either argument is null, so Init can call it without checking
// that the weapon or motorcycle exists.
engine::Ref<ShopTag> TagUnder(const engine::Ref<engine::Node>& parent, ShopData* item) {
  if (!parent || !item) return {};
  ShopTag& tag = ShopTag::Create(parent.get());
  tag.SetShopDataUnlock(*item, false);
  return engine::Ref<ShopTag>(&tag);
}

}  // namespace

void NewPlayerTrialPanel::OnCreate() {
  Bind(getBtn, this, &NewPlayerTrialPanel::ClickGet);
  Bind(closeBtn, this, &NewPlayerTrialPanel::ClickClose);
  Bind(closeRealBtn, this, &NewPlayerTrialPanel::ClickRealClose);
}

// Either item may be null: its half then keeps what the layout shows and gets no tag. The pointers
// are stored, not copied, and ClickGet's callback hands them on later, so both items must outlive
// the popup.
void NewPlayerTrialPanel::Init(ShopDataWeapon* w, ShopDataMotorcycle* m, int levels) {
  GameManager::LocaliseTexts(node());
  weapon = w;
  motor = m;
  trialLevels = levels;
  if (weapon) {
    // An item without a maxAttribute record shows 0. The weapon half shows ATK and the motorcycle
    // half maxHP.
    SetText(weaponAttrValueText, weapon->maxAttribute ? weapon->maxAttribute->ATK : 0);
    SetIcon(weaponDisplayIcon, weapon->template_->icon);
  }
  if (motor) {
    SetText(motorAttrValueText, motor->maxAttribute ? motor->maxAttribute->maxHP : 0);
    SetIcon(motorDisplayIcon, motor->template_->icon);
  }
  mWeaponShopTagBox = TagUnder(weaponTagBoxTrans, weapon);
  mMotorShopTagBox = TagUnder(motorTagBoxTrans, motor);
  // On this channel closeBtn starts the video, so a separate button is needed to leave without
  // watching. It is switched on here and hidden nowhere in this class.
  if (PublishSettingData::channelType() == ChannelType::KuaishouMini && closeRealBtn) closeRealBtn->SetActive(true);
}

void NewPlayerTrialPanel::ClickGet() {
  if (closed_) return;
  // The callback runs after the video, when the popup may be gone, so it holds a Ref and tests it
  // before use. It also tests closed_ again, because the popup can be dismissed or a second video
  // can finish in the meantime.
  GameManager::PlayRewardsVideoAds(GameManager::eAdsTag::reward_trial_motor_weapon,
                                   [self = engine::Ref<NewPlayerTrialPanel>(this)](bool watched) {
                                     NewPlayerTrialPanel* panel = self.get();
                                     if (!watched || !panel || panel->closed_) return;
                                     panel->closed_ = true;
                                     // The trial fields are written before the scene change is
                                     // requested, so the race scene finds them when it loads. Both
                                     // counters take the same number: trialLevels of 3 lends the
                                     // weapon for 3 and the motorcycle for 3.
                                     GameManager::nowTrailWeaponData = panel->weapon;
                                     GameManager::nowTrailMotorData = panel->motor;
                                     GameManager::canTrialWeaponLevels = panel->trialLevels;
                                     GameManager::canTrialMotorLevels = panel->trialLevels;
                                     LoadingScene::GotoScene("GameScene", "LoadingScene");
                                     // Comes last because the lines above still read the panel's
                                     // members.
                                     engine::Destroy(panel->node());
                                   });
}

// On one channel the ordinary close button acts as acceptance and starts the video; elsewhere it
// dismisses the popup.
void NewPlayerTrialPanel::ClickClose() {
  if (PublishSettingData::channelType() == ChannelType::KuaishouMini) {
    ClickGet();
    return;
  }
  ClickRealClose();
}

void NewPlayerTrialPanel::ClickRealClose() {
  if (closed_) return;
  // Set before the destroy, so a video still playing finds the popup closed and lends nothing.
  closed_ = true;
  engine::Destroy(node());
}

const engine::FieldList& NewPlayerTrialPanel::TemplateFields() {
  namespace fields = engine::fields;
  // Builds one field from a key and a pointer to member, so the nine references share the same
  // read and write code.
  auto node = [](std::string key, engine::Ref<engine::Node> NewPlayerTrialPanel::*member) {
    return fields::Custom<NewPlayerTrialPanel>(
        std::move(key),
        [member](NewPlayerTrialPanel& self, const engine::Json& j, const std::string& name,
                 engine::TemplateContext& context) {
          // The node is delivered through a callback, so the panel is held by Ref and checked
          // again before the member is assigned.
          context.ResolveNode(fields::Field(j, name),
                              [ref = engine::Ref<NewPlayerTrialPanel>(&self), member](engine::Node* n) {
                                if (NewPlayerTrialPanel* panel = ref.get())
                                  panel->*member = engine::Ref<engine::Node>(n);
                              });
        },
        [member](const NewPlayerTrialPanel& self, const engine::Node& root) {
          return fields::NodeRef(root, (self.*member).get());
        });
  };
  // Built on the first call and shared afterwards. A new node member needs an entry here, or the
  // layout cannot set it.
  static const engine::FieldList list{
      node("weaponTagBoxTrans", &NewPlayerTrialPanel::weaponTagBoxTrans),
      node("weaponDisplayIcon", &NewPlayerTrialPanel::weaponDisplayIcon),
      node("weaponAttrValueText", &NewPlayerTrialPanel::weaponAttrValueText),
      node("motorTagBoxTrans", &NewPlayerTrialPanel::motorTagBoxTrans),
      node("motorDisplayIcon", &NewPlayerTrialPanel::motorDisplayIcon),
      node("motorAttrValueText", &NewPlayerTrialPanel::motorAttrValueText),
      node("getBtn", &NewPlayerTrialPanel::getBtn),
      node("closeBtn", &NewPlayerTrialPanel::closeBtn),
      node("closeRealBtn", &NewPlayerTrialPanel::closeRealBtn),
  };
  return list;
}

HALVIK_COMPONENT(NewPlayerTrialPanel, NewPlayerTrialPanel::TemplateFields());

}  // namespace halvik
