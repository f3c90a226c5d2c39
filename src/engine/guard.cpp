/*
 * Builds the log line for both guard templates, where a null error stands for a thrown value that
 * isn't a std::exception.
 */
#include "engine/guard.h"

#include <string>

#include "engine/log.h"

namespace engine {

void LogGuardedFailure(std::string_view type, std::string_view step, const std::exception* error) {
  std::string line;
  line.reserve(type.size() + step.size() + 64);
  line.append(type).append(".").append(step).append(": ");
  line.append(error ? error->what() : "unknown exception");
  Log::Error(line);
}

}  // namespace engine
