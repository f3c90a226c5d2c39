#pragma once
// Shared by the home page's gift panels, whose layouts carry the panel component with its fields.

#include "engine/node.h"
#include "engine/ui/text.h"
#include "home/popup_loader.h"
#include "progression/game_manager.h"

namespace halvik {

// Every active text below `root` whose node is named by a string key ("@...") gets its text.
inline void LocaliseActiveTexts(engine::Node& root) {
  for (engine::ui::Text* text : root.GetAllInChildren<engine::ui::Text>(false))
    if (text->node().name().starts_with('@')) text->SetText(GameManager::GetText(text->node().name()));
}

}  // namespace halvik
