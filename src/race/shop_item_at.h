#pragma once
// The item at a fixed position of a shop list, for the offers and loans that name their items by
// position: null, with a warning, when the configured list is shorter.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/log.h"

namespace halvik {

template <class Item>
Item* ShopItemAt(const std::vector<Item*>& items, std::size_t index, const char* what) {
  if (index < items.size()) return items[index];
  engine::Log::Warning("GameScene: no " + std::string(what) + " at shop position " + std::to_string(index) +
                       " (the list has " + std::to_string(items.size()) + "); no offer");
  return nullptr;
}

}  // namespace halvik
