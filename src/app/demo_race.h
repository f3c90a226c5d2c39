#pragma once
// The headless demo's race: after the start-up frames have reached "GameScene", one race through the
// real scene, driven by a scripted finger on the scene's touch area (a tap, then drags toward the lane
// ahead that is clearest), told line by line on stdout, then its result line.

namespace halvik {

// Runs the race in the loaded "GameScene"; 0, or 1 when the scene or its race could not be set up.
int RunDemoRace();

}  // namespace halvik
