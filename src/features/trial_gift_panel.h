#pragma once
// The beginner's trial-gift notice ("UI/Prefabs/TrailGiftPanel"): confirming it stores "GetTrialGift"
// and closes it; it grants nothing itself. A second press does nothing.

#include <memory>

#include "engine/assets.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "framework/custom_button.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class TrailGiftPanel : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/TrailGiftPanel";
  static constexpr const char* kGotKey = "GetTrialGift";

  static void Create(engine::Node* parent);
  static const engine::FieldList& TemplateFields();

  engine::Ref<CustomButton> getBtn;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void ClickGet();
  bool closed() const { return closed_; }

 private:
  bool closed_ = false;
};

}  // namespace halvik
