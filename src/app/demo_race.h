#pragma once
// The headless demo's race: after the start-up frames have reached "GameScene", one race through the
// real scene, driven by a scripted finger on the scene's touch area (a tap, then drags toward the lane
// ahead that is clearest), told line by line on stdout. A death is continued through the mode's continue
// popup; the race ends in the result popup of its mode, whose plain claim is pressed, and the result line
// gives the wallet's change.

#include <string>

namespace halvik {

struct DemoRaceReport {
  // The result popup the race ended in (its class name), empty when none opened.
  std::string popup;
  // The race started (the scene and its track were ready).
  bool started = false;
  bool finished = false;
  int continues = 0;
  // What the popup shows it pays with its plain claim, where it shows one.
  int shownCoins = 0;
  int shownGems = 0;
  // The wallet after the claim minus the wallet as the popup opened, and minus the wallet at the first
  // touch (the race's own payments too: treasure boxes, the urgent task).
  int popupCoinChange = 0;
  int popupGemChange = 0;
  int coinChange = 0;
  int gemChange = 0;
  // Gems the treasure boxes paid during the race.
  int treasureGems = 0;
  std::string line;
};

// Runs the race in the loaded "GameScene" to its result popup and claims; false (the report's line says
// why) when the scene or its race could not be set up or the race did not reach its result.
bool PlayDemoRace(DemoRaceReport& report);

// The demo: PlayDemoRace told on stdout; 0, or 1 when it failed.
int RunDemoRace();

}  // namespace halvik
