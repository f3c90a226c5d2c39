#pragma once
// The free-flags popup: each rewarded video pays 1 to 3 flags, drawn per video and confirmed by a toast,
// as often as the player watches; only its close button closes it (raising the close callback once).

#include <functional>
#include <memory>

#include "engine/assets.h"
#include "framework/popup_panel.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class FlagGetBox : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/FlagGetBox";

  static void Create(engine::Node* parent, std::function<void()> closeCallback);

  void OnCreate() override;
  void OnDestroy() override;
  void OnPressClose();
  void OnPressGet();

  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

 private:
  bool closed_ = false;
};

}  // namespace halvik
