#pragma once
// Start-up, from the first scene's load until the splash has handed over to the race scene and the
// preload is in: an error logged in that time, or content start-up cannot go without, means the game
// cannot start as shipped, and it stops instead of showing a stuck splash or an empty scene.

#include <string>

namespace halvik {

class StartupWatch {
 public:
  // Watches from here on; the packaged data must hold its catalogue.
  StartupWatch();
  ~StartupWatch();
  StartupWatch(const StartupWatch&) = delete;
  StartupWatch& operator=(const StartupWatch&) = delete;

  // After each frame: checks the first scene once it is in, and stops watching once start-up is complete.
  void AfterFrame();

  bool failed() const { return !problem_.empty(); }
  // The first thing that went wrong.
  const std::string& problem() const { return problem_; }

 private:
  // The application root is there and every table parses in the chosen language.
  void CheckFirstScene();
  void Fail(const std::string& problem);
  void Stop();

  int sink_ = 0;
  bool checked_ = false;
  std::string problem_;
};

}  // namespace halvik
