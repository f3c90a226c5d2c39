#pragma once
// The busy overlay: fades in over everything while a purchase is in progress, fades out and goes when
// hidden. Its layout is loaded asynchronously on the first Show; a Show while that load runs loads
// nothing more, and a Hide while it runs leaves the overlay hidden when it arrives. Fades run on
// unscaled time. The overlay survives scene loads.

#include <functional>
#include <memory>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Node;
}

namespace halvik {

class WaittingDialog : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  // How the layout arrives and how its canvas group's alpha is set. The default loads the template
  // "Prefabs/WaittingDialog" and instantiates it at the scene root.
  class Layout {
   public:
    virtual ~Layout() = default;
    // Starts the load; `arrived` gets the new overlay node, or null when the load failed.
    virtual void Load(std::function<void(engine::Node*)> arrived) = 0;
    virtual void SetAlpha(engine::Node& overlay, float alpha) = 0;
  };
  // Null restores the default; a load of the previous layout still under way no longer counts.
  static void UseLayout(std::shared_ptr<Layout> layout);

  static void Show();
  static void Hide();
  static WaittingDialog* instance() { return instance_.get(); }
  static bool loading() { return loading_; }

  float alpha() const { return alpha_; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Fade(float target);

  static inline engine::Ref<WaittingDialog> instance_;
  static inline bool loading_ = false;
  static inline bool hideOnArrival_ = false;

  float alpha_ = 0;
  float from_ = 0;
  float target_ = 0;
  float elapsed_ = 0;
  bool fading_ = false;
};

}  // namespace halvik
