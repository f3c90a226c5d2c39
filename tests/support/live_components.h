#pragma once
// The components of one kind in the loaded scenes, inactive ones included, leaving out those whose node
// is about to be destroyed: what a test sees as "open" after a popup closed itself this frame.

#include <vector>

#include "engine/node.h"
#include "engine/scene.h"

namespace halvik {

template <class T>
std::vector<T*> Live() {
  std::vector<T*> live;
  for (T* found : engine::Scenes::FindAll<T>(true))
    if (!found->node().destroyPending()) live.push_back(found);
  return live;
}

}  // namespace halvik
