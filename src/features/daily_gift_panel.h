#pragma once
// The daily gift of the home page ("UI/Prefabs/DailyGiftPanel"): three rewarded videos a day. The first
// pays 2000 coins and 500 gems, the second only counts, the third pays 4000 coins and 1000 gems. The day's
// count lives under "DailyGift_" + today's date text and is read again when a video has been watched, so
// two open panels (or one opened before midnight) pay what the count says at that moment. A paying
// video closes the panel; after a close nothing pays.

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

class DailyGiftPanel : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/DailyGiftPanel";
  static constexpr int kVideosPerDay = 3;

  // Loads the layout and opens the panel under `parent` (the root canvas when null).
  static void Create(engine::Node* parent);
  // The store key of today's video count.
  static std::string TimesKey();
  static const engine::FieldList& TemplateFields();

  engine::Ref<CustomButton> closeBtn;
  engine::Ref<CustomButton> getBtn;
  engine::Ref<engine::ui::Text> coinCountText;
  engine::Ref<engine::ui::Text> gemCountText;
  engine::Ref<engine::ui::Text> adCountText;
  int coinCount = 0;
  int gemCount = 0;
  int times = 0;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void ClickGet();
  void ClickClose();
  bool closed() const { return closed_; }

 private:
  // Shows the gift that the count `count` offers.
  void Show(int count);
  void Grant();
  bool closed_ = false;
};

}  // namespace halvik
