/*
 * Formats log lines for stderr and passes them to the installed sinks. The level helpers all go
 * through Write, which reads one shared, unlocked LogState. LogCapture is a sink with storage: it
 * registers itself on construction, collects entries and unregisters when destroyed.
 */
#include "engine/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
  LogLevel printLevel = LogLevel::Info;
  bool printEnabled = true;
  int nextToken = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

// Built on first use, so logging also works while other statics are being initialised.
LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// The print settings affect stderr only; sinks get every level. The entry owns a copy of the text,
// so a sink may keep it.
void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (state.printEnabled && level >= state.printLevel) {
    // A string_view need not end in a zero, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (state.sinks.empty()) return;
  LogEntry entry{level, std::string(text)};
  // A sink may remove itself while it runs: iterate over a copy.
  auto sinks = state.sinks;
  for (auto& [token, sink] : sinks) sink(entry);
}

void Log::SetPrintLevel(LogLevel level) { State().printLevel = level; }
void Log::SetPrintEnabled(bool enabled) { State().printEnabled = enabled; }

int Log::AddSink(Sink sink) {
  LogState& state = State();
  // Tokens are not reused, so removing the same one twice cannot hit a later sink.
  int token = state.nextToken++;
  state.sinks.emplace_back(token, std::move(sink));
  return token;
}

void Log::RemoveSink(int token) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [token](const auto& entry) { return entry.first == token; });
}

// The sink holds this object's address, so the object must stay in place until its destructor
// removes the sink.
LogCapture::LogCapture()
    : token_(Log::AddSink([this](const LogEntry& entry) { entries_.push_back(entry); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(token_); }

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
  std::vector<std::string> lines;
  for (const auto& entry : entries_)
    if (entry.level == level) lines.push_back(entry.text);
  return lines;
}

// A case-sensitive substring search; an empty fragment matches as soon as anything is recorded.
bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& entry : entries_)
    if (entry.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const auto& entry : entries_)
    if (entry.level == level && entry.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int count = 0;
  for (const auto& entry : entries_) count += entry.level == level ? 1 : 0;
  return count;
}

}  // namespace engine
