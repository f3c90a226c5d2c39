#pragma once
// Every test fails on a warning or an error written to the engine log, unless it declares the line first
// with ExpectLog; a declared line that never comes fails the test too. The watch is installed by the
// shared test entry (support/test_main.cpp) and covers each test from its start to its end.

#include <string_view>

#include "engine/log.h"

namespace testing_support {

// Declares that the running test writes at least one line at `level` containing `fragment`; every such
// line is then allowed. Lines below warning level never need declaring.
void ExpectLog(engine::LogLevel level, std::string_view fragment);

// Fails the running test for each undeclared line and each declared line that never came, then starts
// afresh; the watch calls it at the end of every test.
void CheckLog();

// Installs the watch as a test event listener (called once by the test entry).
void InstallLogWatch();

}  // namespace testing_support
