#pragma once
// The redeem-code popup ("UI/Prefabs/RedeemBox"). The valid codes come from the remote-parameter
// document's "redeemInfo", an array of {"code", "type", "count"} read once when the popup opens; each code
// can be redeemed once per device (store int "__RedeemCodeGetted" + code). Codes compare lower-cased and
// untrimmed. An accepted code is marked used and its coins or gems are granted together, with one save,
// before the reward popup shows them; the redeem popup then closes.
//
// The remote list is outside input: an element that is not an object, lacks one of its keys, has a code
// that is empty or not a plain value, or a count that is not an integer from 1 to 2^31-1 is malformed,
// and one malformed element empties the whole list (logged). A type other than the text "gem" is coins.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/popup_panel.h"
#include "framework/ui_binding.h"

namespace engine {
class ObjectTemplate;
}

namespace halvik {

class RedeemPanel : public PopupPanel {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/RedeemBox";
  static constexpr const char* kGettedKeyPrefix = "__RedeemCodeGetted";
  static constexpr std::int64_t kMaxCount = 2147483647;

  struct RedeemCode {
    std::string code;
    bool isGem = false;
    int count = 0;

    bool getted() const;
    // Stores the mark and saves the store.
    void SetGetted(bool value) const;
    std::string Key() const { return kGettedKeyPrefix + code; }
  };

  // The remote switch "redeem" (default false): whether the settings popup offers this popup.
  static bool canRedeem();
  // Loads the layout and opens the popup under the root canvas.
  static void Create();
  // The codes of a remote-parameter document (null: none), by lower-case code; a later element with
  // the same code replaces an earlier one.
  static std::map<std::string, RedeemCode> ReadCodes(const nlohmann::json* document);
  // Letters lower-cased (Unicode's simple case mapping), everything else kept, stray bytes too.
  static std::string Lower(std::string text);

  std::map<std::string, RedeemCode> redeemCodes;
  std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>> handle;

  void OnCreate() override;
  void OnDestroy() override { handle.reset(); }
  void OnPressConfirm();
  void OnPressCancel();

  using InputField = engine::ui::InputField;
  using Text = engine::ui::Text;
  HALVIK_VV(InputField)
  HALVIK_VV_COMPONENT(InputField, InputField)
  HALVIK_VV(Placeholder)
  HALVIK_VV_COMPONENT(Placeholder, Text)
  HALVIK_VV(confirm)
  HALVIK_VV_COMPONENT(confirm, CustomButton)
  HALVIK_VV(cancel)
  HALVIK_VV_COMPONENT(cancel, CustomButton)

 private:
  bool closed_ = false;
};

}  // namespace halvik
