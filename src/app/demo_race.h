#pragma once
// The headless demo's races: after the start-up frames have reached "GameScene", races through the
// real scene, each started from its home page, driven by a scripted finger on the scene's touch area (a tap, then drags toward the lane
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
  // The wallet's change on the home page before the first touch (a popup answered there may pay).
  int homeCoinChange = 0;
  int homeGemChange = 0;
  // Gems the treasure boxes paid during the race.
  int treasureGems = 0;
  std::string line;
};

// Waits for "GameScene" and its track, answers what its home page opens until the player's vehicle is in
// place, starts the race with the first touch, runs it to its result popup and claims; false (the
// report's line says why) when the scene or its race could not be set up or the race did not reach its
// result. The claim reloads the scene, so the next call races from the home page again.
bool PlayDemoRace(DemoRaceReport& report);

// From here on every change of the wallet prints the wallet as saved ("wallet: C coins, G gems").
void TellWalletChanges();

// The demo: `races` calls of PlayDemoRace told on stdout, one result line each ending in "race k of n"
// (and the resident memory when `reportMemory`), then a summary; 0, or 1 at the first race that could
// not start or end (said on stderr).
int RunDemoRaces(int races, bool reportMemory);
int RunDemoRace();

}  // namespace halvik
