#pragma once
// Services the progression code (and the framework's dialogs) reach through hooks rather than through
// the application root, so they stay testable without one: the running platform layer, the toast and the
// rating dialog. The application root fills them at its creation (tests set fakes).

#include <functional>
#include <string>

namespace halvik {

class HalvikApplication;

struct ProgressionServices {
  // The running platform layer (the application root once it exists); null means no platform: no
  // advertisement is available and purchases are refused.
  static inline HalvikApplication* application = nullptr;
  // Tips.Show(text, y, fontSize, seconds).
  static inline std::function<void(const std::string&, float, int, float)> showToast;
  // RateBox.Show(choice): the dialog answers true for a like.
  static inline std::function<void(std::function<void(bool)>)> openRateBox;
};

}  // namespace halvik
