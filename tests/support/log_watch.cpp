/*
 * Collects the warnings and errors logged during a test and settles them against the lines the
 * test declared. The sink appends entries from whichever thread logs, and ExpectLog appends
 * declarations. The listener empties both lists at test start and has CheckLog compare them at
 * test end. One mutex guards both.
 */
#include "support/log_watch.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {
namespace {

struct Expectation {
  engine::LogLevel level;
  std::string fragment;
  bool seen = false;
};

// Lines may come from loader and network threads.
struct Watch {
  std::mutex mutex;
  std::vector<engine::LogEntry> lines;
  std::vector<Expectation> expected;
};

Watch& W() {
  static Watch watch;
  return watch;
}

const char* LevelName(engine::LogLevel level) { return level == engine::LogLevel::Error ? "error" : "warning"; }

class LogWatchListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::lock_guard lock(W().mutex);
    W().lines.clear();
    W().expected.clear();
  }
  // Runs before the result printer's own end-of-test step, so these failures belong to the test.
  void OnTestEnd(const ::testing::TestInfo&) override { CheckLog(); }
};

}  // namespace

void CheckLog() {
  std::vector<engine::LogEntry> lines;
  std::vector<Expectation> expected;
  {
    // Swapping empties the shared lists under the lock, and the comparison then runs on local
    // copies without holding up threads that log meanwhile.
    std::lock_guard lock(W().mutex);
    lines.swap(W().lines);
    expected.swap(W().expected);
  }
  for (const engine::LogEntry& line : lines) {
    bool declared = false;
    for (Expectation& e : expected) {
      // The search goes on after a match, so one line can satisfy several declarations. A
      // declaration also stays usable, so two equal warnings need one ExpectLog, but an error with
      // the same text needs its own.
      if (e.level == line.level && line.text.find(e.fragment) != std::string::npos) e.seen = declared = true;
    }
    if (!declared) ADD_FAILURE() << "undeclared " << LevelName(line.level) << " logged: " << line.text;
  }
  for (const Expectation& e : expected) {
    if (!e.seen) ADD_FAILURE() << "expected " << LevelName(e.level) << " never logged: \"" << e.fragment << "\"";
  }
}

void ExpectLog(engine::LogLevel level, std::string_view fragment) {
  std::lock_guard lock(W().mutex);
  W().expected.push_back({level, std::string(fragment)});
}

void InstallLogWatch() {
  engine::Log::AddSink([](const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::Info) return;
    std::lock_guard lock(W().mutex);
    W().lines.push_back(entry);
  });
  ::testing::UnitTest::GetInstance()->listeners().Append(new LogWatchListener);
}

}  // namespace testing_support
