#pragma once
// The new-player gift of the home page ("UI/Prefabs/NewGiftPanel"): entry 7 of the weapon list and entry
// 10 of the motorcycle list together, for 4000 gems or for three rewarded videos. The video count
// ("GetNewGiftAdTimes", 3 once the gift is taken) never resets and is read again when a press pays, so a
// second open panel cannot hand the gift over again. A press that pays closes the panel; after a close
// nothing pays.

#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class ShopDataWeapon;
class ShopDataMotorcycle;

class NewGiftPanel : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/NewGiftPanel";
  static constexpr const char* kTimesKey = "GetNewGiftAdTimes";
  static constexpr int kGemPrice = 4000;
  static constexpr int kVideos = 3;
  static constexpr std::size_t kWeaponEntry = 7;
  static constexpr std::size_t kMotorEntry = 10;

  static void Create(engine::Node* parent);
  static const engine::FieldList& TemplateFields();

  engine::Ref<CustomButton> getBtn;
  engine::Ref<CustomButton> adBtn;
  engine::Ref<CustomButton> closeBtn;
  engine::Ref<engine::ui::Text> adCountText;
  ShopDataWeapon* weapon = nullptr;
  ShopDataMotorcycle* motor = nullptr;
  int times = 0;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void ClickGet();
  void ClickAd();
  void ClickClose();
  bool closed() const { return closed_; }

 private:
  void GetItems(const std::string& method);
  bool closed_ = false;
};

}  // namespace halvik
