#pragma once
// Opens one of the home page's gift panels: the layout, which carries the panel's component with its
// fields, loads asynchronously by address and is instantiated under `parent` (the root canvas when none
// is given); `opened` then gets the panel with the load handle, which the panel keeps. A parent destroyed
// while the layout loaded opens nothing.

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

#include "engine/ui/text.h"
#include "progression/game_manager.h"

namespace halvik {

// Every active text below `root` whose node is named by a string key ("@...") gets its text.
inline void LocaliseActiveTexts(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(false))
    if (text->node().name().starts_with('@')) text->SetText(GameManager::GetText(text->node().name()));
}

template <class T>
void LoadGiftPanel(const std::string& layout, engine::Node* parent,
                   std::function<void(T&, std::shared_ptr<engine::AssetLoad<engine::ObjectTemplate>>)> opened) {
  auto load = HalvikUtils::GetTempHandle(layout);
  std::weak_ptr<engine::AssetLoad<engine::ObjectTemplate>> weak = load;
  load->OnCompleted([layout, weak, hadParent = parent != nullptr, parentRef = engine::Ref<engine::Node>(parent),
                     opened = std::move(opened)](engine::AssetLoad<engine::ObjectTemplate>& done) {
    if (!done.result()) {
      engine::Log::Error("the layout " + layout + " did not load");
      return;
    }
    if (hadParent && !parentRef) return;
    engine::Node* under = parentRef.get();
    if (!under)
      if (engine::ui::Canvas* canvas = HalvikUtils::RootCanvas()) under = &canvas->node();
    engine::Node& node = engine::Templates::Instantiate(*done.result(), under);
    T* panel = node.Get<T>();
    if (!panel) {
      engine::Log::Error("the layout " + layout + " carries no panel component");
      return;
    }
    if (opened) opened(*panel, weak.lock());
  });
}

}  // namespace halvik
