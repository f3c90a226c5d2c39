/*
 * Turns the program's arguments into a CommandLine in one left-to-right pass. Each flag is matched
 * as a whole word and stores its result in the options; flags that take a value fetch it through a
 * shared helper that also moves the loop index. Numbers go through one strict, range-checked
 * parser. The first bad argument ends the pass with a message in problem, while combinations of
 * flags are not checked against each other here. A repeated flag that carries a value overwrites
 * the earlier one.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace halvik {

const char* const kUsage =
    "usage: halvik-moto [--headless] [--autoplay [N]] [--report-memory] [--frames N] [--seed N] [--data-dir DIR] [--reset] [--screenshot FILE.png]\n"
    "                   [--editor] [--editor-out DIR]\n"
    "  --headless      run without a window and print what happens\n"
    "  --autoplay [N]  headless: after the start-up frames, race N times (default 1) with a scripted finger,\n"
    "                  each race started from the home page\n"
    "  --report-memory with --autoplay: add the resident memory to every result line\n"
    "  --frames N      stop after N frames (headless default: 600)\n"
    "  --seed N        seed the random source (default: 1)\n"
    "  --data-dir DIR  keep the player's data in DIR\n"
    "  --reset         start from an empty preference store\n"
    "  --screenshot F  draw the frames offscreen (no display needed) and write the last to the PNG file F\n"
    "                  (default: 1 frame)\n"
    "  --editor        open the level editor instead of the game\n"
    "  --editor-out D  the level editor saves into the folder D (default: levels/ in the player's data)\n";

namespace {

// Must stay within int, because the parsed count is cast to int without a further check; the same
// holds for kMaxRaces.
constexpr std::uint64_t kMaxFrames = 100'000'000;
// The largest 32-bit unsigned value, so the cast of the seed to uint32_t loses nothing.
constexpr std::uint64_t kMaxSeed = 4'294'967'295;
constexpr std::uint64_t kMaxRaces = 100'000;

// Plain decimal digits only: no sign, no blank, no base prefix.
std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t min, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Twenty nines pass the digit check but overflow 64 bits: from_chars then reports an error and
  // leaves value at 0, which the seed's range would accept, so the error has to be tested too.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  // Returns a copy of line, so options read before the bad argument stay set beside the problem
  // text.
  auto fail = [&line](std::string problem) {
    line.problem = std::move(problem);
    return line;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // The next argument, unless there is none or it is itself a flag.
    auto value = [&]() -> std::optional<std::string_view> {
      // Any leading dash counts as a flag, so "--seed -5" fails for want of a value. An empty
      // argument does get through, which is why the folder and file options test for it.
      if (i + 1 >= args.size() || args[i + 1].starts_with("-")) return std::nullopt;
      // Moves the loop's own index, so the value is not read again as an option.
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      // Arguments after the help flag are never looked at, so a mistake there is not reported.
      line.help = true;
      return line;
    } else if (arg == "--headless") {
      line.options.headless = true;
    } else if (arg == "--autoplay") {
      line.options.autoplay = true;
      // The count is optional: a following flag is left for the next round.
      if (auto text = value()) {
        // A following word without a dash is always taken as the count: "--autoplay 3" gives 3
        // races, "--autoplay fast" is an error.
        auto number = ParseNumber(*text, 1, kMaxRaces);
        if (!number) return fail("--autoplay takes a number of races from 1 to " + std::to_string(kMaxRaces));
        line.options.races = static_cast<int>(*number);
      }
    } else if (arg == "--report-memory") {
      line.options.reportMemory = true;
    } else if (arg == "--reset") {
      line.options.reset = true;
    } else if (arg == "--frames") {
      auto text = value();
      // A missing value and a malformed one both end as an empty number and share one message.
      auto number = text ? ParseNumber(*text, 1, kMaxFrames) : std::nullopt;
      if (!number) return fail("--frames needs a whole number of frames from 1 to " + std::to_string(kMaxFrames));
      line.options.frames = static_cast<int>(*number);
    } else if (arg == "--seed") {
      auto text = value();
      auto number = text ? ParseNumber(*text, 0, kMaxSeed) : std::nullopt;
      if (!number) return fail("--seed needs a whole number from 0 to " + std::to_string(kMaxSeed));
      line.options.seed = static_cast<std::uint32_t>(*number);
    } else if (arg == "--data-dir") {
      auto text = value();
      if (!text || text->empty()) return fail("--data-dir needs a folder");
      line.options.dataDir = std::string(*text);
    } else if (arg == "--screenshot") {
      auto text = value();
      if (!text || text->empty()) return fail("--screenshot needs a PNG file name");
      line.options.screenshot = std::string(*text);
    } else if (arg == "--editor") {
      line.options.editor = true;
    } else if (arg == "--editor-out") {
      auto text = value();
      if (!text || text->empty()) return fail("--editor-out needs a folder");
      line.options.editorOut = std::string(*text);
    } else {
      // Stray words land here, and so does "--seed=7", since values must be separate arguments.
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  return line;
}

}  // namespace halvik
