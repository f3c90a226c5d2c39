#pragma once
// The headless demo's race: after the start-up frames, one race of the current level through the race
// harness, told line by line on stdout, then its result line.

namespace halvik {

// Runs the race in the active scene and removes it again; 0, or 1 when the race could not be set up.
int RunDemoRace();

}  // namespace halvik
