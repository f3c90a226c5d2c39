// Shared test entry: quiet logs that fail a test on an undeclared warning or error, a private data folder,
// and the dummy audio and offscreen video drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app.h"
#include "engine/log.h"
#include "support/log_watch.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::InstallLogWatch();
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "halvik-test-XXXXXX").string();
  if (char* dir = mkdtemp(pattern.data())) engine::App::SetDataDir(dir);
  if (!std::getenv("HALVIK_TEST_VERBOSE")) engine::Log::SetPrintEnabled(false);
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(engine::App::DataDir(), ignored);
  return result;
}
