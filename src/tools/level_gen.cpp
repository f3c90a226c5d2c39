/*
 * Lays out each shipped level as a JSON plan and turns such a plan into the finished document.
 * ShippedLevels names the levels, PlanLevel computes segments and elements from one entry alone,
 * and BuildAndWrite runs a plan through the engine and serialises the resulting map. Planning
 * touches no engine state, but building resets the engine before and after, so nothing else may be
 * live in it meanwhile. The documents also depend on the order of the dice draws: a draw added or
 * moved in PlanLevel changes the features after it.
 */
#include "tools/level_gen.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "framework/resource_collector.h"
#include "world/game_world_map.h"

namespace halvik {

namespace {

// Both the spacing of the segments and their written length, so neighbouring segments meet without
// a gap.
constexpr float kSegmentLength = 40.0f;
// The order counts: a theme's position adds segments and enters the dice seed, so reordering
// changes the levels.
const std::array<const char*, 4> kThemes = {"desert", "city", "snow", "volcano"};
const std::string kElements = "Entities/MapElement/";

// A small deterministic generator, so a level's plan never changes between runs.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  // Gives 0 to n - 1 for a positive n. The arithmetic wraps at 32 bits, and the shift drops the
  // low bits, which repeat quickly in a generator of this kind.
  int Below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

LevelJson At(const std::string& path, float x, float z, float y = 0) {
  return LevelJson{{"path", kElements + path}, {"px", LevelFile::Real(x)}, {"pz", LevelFile::Real(z)},
                   {"py", LevelFile::Real(y)}};
}

float Lane(Dice& dice) {
  constexpr std::array<float, 4> lanes = {-3.0f, -1.0f, 1.0f, 3.0f};
  return lanes[static_cast<std::size_t>(dice.Below(4))];
}

}  // namespace

std::vector<LevelGenEntry> ShippedLevels() {
  std::vector<LevelGenEntry> levels;
  for (const char* theme : kThemes)
    for (int i = 1; i <= 6; ++i)
      levels.push_back({std::string(theme) + "_0" + std::to_string(i), theme, i});
  return levels;
}

// Needs a theme from kThemes and an index from 1 to 6, since the index picks from kSegments. For
// city_04, themeIndex is 1 and count 25 + 1 = 26, so cliffSegment is 13, cliffZ 540 and end 1040.
LevelJson PlanLevel(const LevelGenEntry& level) {
  const int themeIndex = static_cast<int>(std::find(kThemes.begin(), kThemes.end(), level.theme) - kThemes.begin());
  constexpr std::array<int, 6> kSegments = {16, 20, 17, 25, 29, 34};
  const int count = kSegments[static_cast<std::size_t>(level.index - 1)] + themeIndex;
  const bool bonus = level.index == 3, boss = level.index == 6;
  const bool withCliff = level.index == 4 || level.index == 5;
  const int cliffSegment = count / 2;
  const std::string segments = "Entities/Map/Segments/" + level.theme + "/";

  LevelJson plan = LevelJson::object();
  LevelJson& segmentList = plan["MapSegments"] = LevelJson::array();
  for (int i = 0; i < count; ++i) {
    std::string kind = (withCliff && i == cliffSegment) ? "cliff" : (i % 3 == 2 ? "straight_b" : "straight");
    segmentList.push_back({{"path", segments + kind},
                           {"posZ", LevelFile::Real(kSegmentLength * static_cast<float>(i))},
                           {"posX", LevelFile::Real(0)},
                           {"posY", LevelFile::Real(0)},
                           {"length", LevelFile::Real(kSegmentLength)}});
  }
  const float end = kSegmentLength * static_cast<float>(count);
  LevelJson& elements = plan["MapElements"] = LevelJson::array();
  // Indexes stay below 10, so no two levels share a seed: snow_02 gets 22.
  Dice dice(static_cast<std::uint32_t>(themeIndex * 10 + level.index));
  const std::string slow = level.theme == "snow" ? "SlowZone/snowdrift" : "SlowZone/mud";
  const float cliffZ = kSegmentLength * (static_cast<float>(cliffSegment) + 0.5f);

  // One feature every 16 m from z 48 to 40 before the finish; the first rows of the start grid stay free.
  int feature = 0;
  for (float z = 48; z < end - 40; z += 16, ++feature) {
    // Keeps the run-up and the gap free. With cliffZ at 540 this drops z 512, 528 and 544; feature
    // still advances, but no dice are drawn.
    if (withCliff && z > cliffZ - 40 && z < cliffZ + 16) continue;
    float x = Lane(dice);
    // Bonus levels put an accelerator at every fourth feature and gems elsewhere. Boss levels
    // cycle through 0, 2, 1, 0, 1, 2 without a draw. Other levels draw 0 to 12, and 10 to 12 land
    // in the default case, which makes gems more frequent.
    int pick = bonus ? (feature % 4 == 0 ? 0 : 1) : boss ? (feature % 3 == 0 ? 0 : 1 + feature % 2) : dice.Below(13);
    switch (pick) {
      case 0:
        elements.push_back(At(feature % 2 ? "Accelerator/accelerator02" : "Accelerator/accelerator01", x, z));
        break;
      case 1:
        for (int g = 0; g < 3; ++g) elements.push_back(At("Treasure/gem", x, z + 2.5f * static_cast<float>(g), 1.0f));
        break;
      case 2: {
        LevelJson car = At(dice.Below(2) ? "Vehicle/van" : "Vehicle/car", x, z);
        car["ry"] = 0;
        elements.push_back(std::move(car));
        break;
      }
      case 3: {
        // Only the side of the drawn lane matters here: the walker starts at 4, just outside the
        // outermost lane at 3.
        LevelJson walker = At("Walker/walker01", x < 0 ? -4.0f : 4.0f, z);
        walker["ry"] = x < 0 ? 90 : 270;
        elements.push_back(std::move(walker));
        break;
      }
      case 4:
        elements.push_back(At(dice.Below(2) ? "Obstacle/barrels" : "Obstacle/roadblock", x, z));
        break;
      case 5: {
        LevelJson block = At("AirBlock/airblock01", x, z, 1.0f);
        block["sx"] = LevelFile::Real(2.5f);
        block["sy"] = LevelFile::Real(2.0f);
        block["sz"] = LevelFile::Real(0.5f);
        elements.push_back(std::move(block));
        break;
      }
      case 6:
        elements.push_back(At(slow, x, z));
        break;
      case 7:
        elements.push_back(At(feature % 2 ? "Accelerator/jump_rocket01" : "Accelerator/jump01", x, z));
        break;
      case 8: {
        LevelJson prop = At(dice.Below(2) ? "Animated/balloon" : "Animated/boulder", x < 0 ? -12.0f : 12.0f, z);
        prop["rx"] = 0;
        prop["ry"] = x < 0 ? 0 : 180;
        prop["rz"] = 0;
        elements.push_back(std::move(prop));
        break;
      }
      case 9:
        // Lava is limited to the volcano theme and each theme's second level; elsewhere this pick
        // becomes a row of gems.
        if (level.theme == "volcano" || level.index == 2) {
          elements.push_back(At("DeathZone/lava", x, z));
          break;
        }
        [[fallthrough]];
      default:
        for (int g = 0; g < 3; ++g) elements.push_back(At("Treasure/gem", x, z + 2.5f * static_cast<float>(g), 1.0f));
        break;
    }
  }
  if (withCliff) {
    // A jump platform launches the racers over the gap.
    elements.push_back(At("Accelerator/jump01", -2, cliffZ - 16));
    elements.push_back(At("Accelerator/jump01", 2, cliffZ - 16));
    elements.push_back(At("Cliff/cliff01", 0, cliffZ));
  }
  elements.push_back(At("Terminal/terminal", 0, end - 20));
  return plan;
}

// Errors do not stop the build: the document is returned even when some were added, so the caller
// must look at `errors`.
LevelJson BuildAndWrite(const LevelJson& plan, std::vector<std::string>& errors) {
  engine::LogCapture log;
  engine::Engine::Reset();
  engine::Scenes::CreateEmpty("LevelGen");
  // The preloaded templates, as start-up leaves them (the walkers' warning sign).
  halvik::ResourceCollector::CollectOnSplash();
  for (int frame = 0; frame < 30 && !halvik::ResourceCollector::IsLoadAllComplete(); ++frame) engine::Engine::Run(1);
  auto& map = engine::Node::Create("GameWorldMap").Add<GameWorldMap>();
  map.Serialize(plan, false);
  // Building spreads over frames, so the engine is stepped until the map reports completion, with
  // a cap that keeps a stuck build from looping forever.
  for (int frame = 0; frame < 20 && !map.elementsLoaded(); ++frame) engine::Engine::Run(1);
  // The map belongs to the scene, so it is serialised and asked for its state before the final
  // Reset.
  LevelJson written = GameWorldMap::ToJson(map.node());
  for (const std::string& line : log.Lines(engine::LogLevel::Error)) errors.push_back(line);
  if (!map.elementsLoaded()) errors.push_back("the track did not finish building");
  engine::Engine::Reset();
  return written;
}

}  // namespace halvik
