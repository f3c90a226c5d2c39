#pragma once
// The flag exchange shop: flags buy one weapon and one motorcycle (once each) and a coin pack and a gem
// pack (again and again), as the build's ActivityExchangeTemplate row offers them. Too few flags opens
// the free-flags popup beside it. Each press is taken once and checks the flag balance at that press, so
// two packs in a row both go through when the balance covers them; an item offer already owned pays
// nothing more, and the close button closes once.

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class Node;
class ObjectTemplate;
}

namespace halvik {

class ActivityExchangeTemplate;
class ShopData;
class ShopDataWeapon;
class ShopDataMotorcycle;

class MysticShopPanel : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/MysticShopPanel";

  static void Create(engine::Node* parent, std::function<void()> closeCallback, std::function<void()> weaponChanged,
                     std::function<void()> motorChanged);

  engine::Event<> onWeaponChanged;
  engine::Event<> onMotorChanged;
  ShopDataWeapon* mShopDataWeapon = nullptr;
  ShopDataMotorcycle* mShopDataMotor = nullptr;
  const ActivityExchangeTemplate* mExchangeTem = nullptr;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void InitWeaponOrMotor(engine::Node& root, ShopData& sd, int flagCost, void (MysticShopPanel::*clickCallback)());
  void ReWeaponOrMotor(engine::Node& root, ShopData& sd, int price, int flagNumber);
  void ReExchange(int flagNumber);

  void OnClickBuyWeapon();
  void OnClickBuyMotor();
  void OnClickBuyCoin();
  void OnClickBuyGem();
  void OnBuyFailed();
  void OnPressClose();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  using Text = engine::ui::Text;

  HALVIK_VV(weaponNode1)
  HALVIK_VV(weaponNode2)
  HALVIK_VV(coinIcon)
  HALVIK_VV(coinCount)
  HALVIK_VV_COMPONENT(coinCount, Text)
  HALVIK_VV(coinExchange)
  HALVIK_VV_COMPONENT(coinExchange, CustomButton)
  HALVIK_VV(coinFlagPrice)
  HALVIK_VV_COMPONENT(coinFlagPrice, Text)
  HALVIK_VV(gemIcon)
  HALVIK_VV(gemCount)
  HALVIK_VV_COMPONENT(gemCount, Text)
  HALVIK_VV(gemExchange)
  HALVIK_VV_COMPONENT(gemExchange, CustomButton)
  HALVIK_VV(gemFlagPrice)
  HALVIK_VV_COMPONENT(gemFlagPrice, Text)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)

  bool closed_ = false;
};

}  // namespace halvik
