#pragma once
// The level editor's scene. Only the name of the level it last handled exists so far; the level writer
// starts its message about an uncertain last-segment length with it.

#include <string>

namespace halvik {

class EditorScene {
 public:
  static inline std::string LastLevelName = "1001";
};

}  // namespace halvik
