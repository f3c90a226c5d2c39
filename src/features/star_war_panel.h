#pragma once
// The star-war entry popup ("UI/Prefabs/StarWarPanel"): the grand prize, the lottery's draws and the
// player's progress; it enters the new-year race free the very first time ("challenge"), otherwise after
// a rewarded video ("getfree"). The first press that enters or closes settles the popup.

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "engine/node.h"
#include "framework/popup_panel.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class ShopDataMotorcycle;

class StarWarPanel final : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/StarWarPanel";
  // Present once the free first entry was used.
  static constexpr const char* kFirstPlayKey = "StarWarHasFirstPlay";

  // Loads the layout; on arrival opens the popup under `parent` with `closeCallback` on onClose.
  static void Create(engine::Node* parent, std::function<void()> closeCallback);

  void OnCreate() override;
  void OnDestroy() override;
  void OnClickClose();
  void OnClickChallenge();
  void OnClickGetfree();

  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;
  ShopDataMotorcycle* mMotorData = nullptr;
  // A press entered the race or closed the popup; every other press does nothing.
  bool settled() const { return settled_; }

 private:
  bool settled_ = false;
};

}  // namespace halvik
