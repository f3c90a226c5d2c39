#pragma once
// The game's entry: sets up the engine from the command-line options and runs frames until the end, in a
// window when a display exists, headless otherwise or when asked, or offscreen for a screenshot.

#include <cstdint>
#include <optional>
#include <string>

namespace halvik {

struct GameOptions {
  bool headless = false;
  // Headless: after the start-up frames, `races` races through "GameScene" with a scripted finger, each
  // from the home page the scene reloads to.
  bool autoplay = false;
  int races = 1;
  // Autoplay: the resident memory in every result line.
  bool reportMemory = false;
  bool reset = false;
  std::optional<int> frames;
  std::uint32_t seed = 1;
  std::optional<std::string> dataDir;
  // Draws the frames offscreen and writes the last one to this PNG file.
  std::optional<std::string> screenshot;
  // The start-up hands over to the level editor instead of the game; the editor saves into editorOut
  // when given.
  bool editor = false;
  std::optional<std::string> editorOut;
};

int RunGame(const GameOptions& options);

}  // namespace halvik
