#pragma once
// Opens a popup whose layout loads asynchronously by address: when the load completes the layout is
// instantiated under `parent` (the root canvas when none is given), the popup class T is attached (its
// creation step runs then) and `setup` gets it together with the load handle, which the popup keeps. A
// layout may instead carry T already, with its fields set; then that component is the popup. A parent
// that was destroyed while the layout loaded opens nothing.

#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "engine/ui/canvas.h"
#include "framework/halvik_utils.h"

namespace halvik {

// Whether the popup class is attached once the layout is instantiated or comes with the layout.
enum class PopupComponent { kAttach, kCarried };

template <class T, PopupComponent component = PopupComponent::kAttach>
void LoadPopup(const std::string& layout, engine::Node* parent,
               std::function<void(T&, std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>>)> setup) {
  auto load = HalvikUtils::GetTempHandle(layout);
  std::weak_ptr<engine::AssetLoad<engine::ObjectTemplate>> weak = load;
  load->OnCompleted([layout, weak, hadParent = parent != nullptr, parentRef = engine::Ref<engine::Node>(parent),
                     setup = std::move(setup)](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result()) {
      engine::Log::Error("the layout " + layout + " did not load");
      return;
    }
    if (hadParent && !parentRef) return;
    engine::Node* under = parentRef.get();
    if (!under)
      if (engine::ui::Canvas* canvas = HalvikUtils::RootCanvas()) under = &canvas->node();
    engine::Node& node = engine::Templates::Instantiate(*done.result(), under);
    T* popup = nullptr;
    if constexpr (component == PopupComponent::kAttach) {
      popup = &node.Add<T>();
    } else {
      popup = node.Get<T>();
      if (!popup) {
        engine::Log::Error("the layout " + layout + " carries no panel component");
        return;
      }
    }
    if (setup) setup(*popup, weak.lock());
  });
}

}  // namespace halvik
