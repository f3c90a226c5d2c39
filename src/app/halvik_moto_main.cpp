// halvik-moto: starts the engine and runs the game, in a window or headless.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_loop.h"

namespace {

constexpr const char* kUsage =
    "usage: halvik-moto [--headless] [--frames N] [--seed N] [--data-dir DIR] [--reset] [--screenshot FILE.png]\n"
    "  --headless      run without a window and print what happens\n"
    "  --frames N      stop after N frames (headless default: 600)\n"
    "  --seed N        seed the random source (default: 1)\n"
    "  --data-dir DIR  keep the player's data in DIR\n"
    "  --reset         start from an empty preference store\n"
    "  --screenshot F  draw the frames offscreen (no display needed) and write the last to the PNG file F\n"
    "                  (default: 1 frame)\n";

std::optional<long> ParseNumber(std::string_view text, long min, long max) {
  if (text.empty()) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(copy.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return std::nullopt;
  return value;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "halvik-moto: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  halvik::GameOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view flag) -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      (void)flag;
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--reset") {
      options.reset = true;
    } else if (arg == "--frames") {
      auto text = value(arg);
      auto number = text ? ParseNumber(*text, 1, 100'000'000) : std::nullopt;
      if (!number) return Usage("--frames needs a whole number of frames, at least 1");
      options.frames = static_cast<int>(*number);
    } else if (arg == "--seed") {
      auto text = value(arg);
      auto number = text ? ParseNumber(*text, 0, 4'294'967'295L) : std::nullopt;
      if (!number) return Usage("--seed needs a whole number from 0 to 4294967295");
      options.seed = static_cast<std::uint32_t>(*number);
    } else if (arg == "--data-dir") {
      auto text = value(arg);
      if (!text || text->empty()) return Usage("--data-dir needs a folder");
      options.dataDir = std::string(*text);
    } else if (arg == "--screenshot") {
      auto text = value(arg);
      if (!text || text->empty()) return Usage("--screenshot needs a PNG file name");
      options.screenshot = std::string(*text);
    } else {
      return Usage("unknown option '" + std::string(arg) + "'");
    }
  }
  return halvik::RunGame(options);
}
