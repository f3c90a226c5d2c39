#pragma once
// The update prompt. Show reads the remote parameter "lastVersion" ({"version", "content", "url"}) and,
// when it announces a version newer than the running one, opens the prompt at the top of the scene; the
// prompt survives scene loads until "close" or "upgrade" (which opens the download address). Anything
// wrong with the announcement (no document, a missing member, a version part that is not a number)
// shows nothing.

#include <string>

#include "engine/component.h"
#include "engine/ui/text.h"
#include "framework/custom_button.h"
#include "framework/ui_binding.h"

namespace halvik {

class NewVersionBox : public engine::Component {
 public:
  static constexpr const char* kLayout = "UI/Prefabs/VersionUpgradeDialog";

  static void Show();
  // 0 when the versions are the same, 1 when `first` is older than `second`, -1 when it is newer. Dotted
  // decimal parts compare as numbers and a missing part counts as 0, so "1.0" equals "1.0.0" and "1.02"
  // equals "1.2". Parts are compared in turn up to the first difference; a part reached on the way that is
  // not a decimal number throws std::invalid_argument (texts that are equal compare as 0 unread).
  static int CompareVersion(const std::string& first, const std::string& second);

  std::string downloadURL;

  // Shows `content`, sizes "Content" to the text's height and keeps `url` for "upgrade".
  void Setup(const std::string& content, const std::string& url);
  void OnCreate() override;

 private:
  using Text = engine::ui::Text;

  void OnCloseClick();
  void OnUpgradeClick();

  HALVIK_VV(Content)
  HALVIK_VV_COMPONENT(Content, Text)
  HALVIK_VV_PLACEMENT(Content)
  HALVIK_VV(upgrade)
  HALVIK_VV_COMPONENT(upgrade, CustomButton)
  HALVIK_VV(close)
  HALVIK_VV_COMPONENT(close, CustomButton)
};

}  // namespace halvik
