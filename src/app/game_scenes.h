#pragma once
// The game's scenes: the first scene (the application root, the splash and the preload bar), the
// loading overlay and the scenes it switches to.

#include <string_view>

namespace halvik {

inline constexpr std::string_view kFirstScene = "Startup";

// `withView`: the placeholder race scene also builds its demo road (needs a renderer).
void RegisterScenes(bool withView);

}  // namespace halvik
