#pragma once
// The headless demo player on the home page: it answers whatever the page opened before the race can
// start, the way a player who only wants to race would (a message dialog is confirmed, the trial offers
// are declined, every other popup is closed), and says on stdout what it did. Popups are found by their
// type under the loaded scenes, so it answers them in whatever order or number they open.

#include <string>
#include <vector>

namespace halvik {

// Presses the confirm button of every open message dialog; the number pressed.
int ConfirmOpenDialogs();

// Answers every popup open now; the number answered.
int AnswerHomePopups();

// What still lies open over the touch area: the class names of the open popups, and the node names of
// the layouts under "PopupLayer" and "TopLayer" of no class known to the demo that have a close button.
// Empty when nothing.
std::vector<std::string> OpenPopups();

}  // namespace halvik
