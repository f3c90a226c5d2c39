#pragma once
// Every call from the engine into game code runs inside Guarded(): an exception thrown by one callback is
// logged as "<Type>.<Step>: <what>" at error level and the frame goes on with the next callback.

#include <exception>
#include <string_view>
#include <utility>

namespace engine {

void LogGuardedFailure(std::string_view type, std::string_view step, const std::exception* error);

// As Guarded, but the type name is only asked for when something was thrown (names cost a demangle).
template <class Name, class F>
bool GuardedNamed(Name&& typeName, std::string_view step, F&& body) noexcept {
  try {
    std::forward<F>(body)();
    return true;
  } catch (const std::exception& error) {
    LogGuardedFailure(typeName(), step, &error);
  } catch (...) {
    LogGuardedFailure(typeName(), step, nullptr);
  }
  return false;
}

template <class F>
bool Guarded(std::string_view type, std::string_view step, F&& body) noexcept {
  try {
    std::forward<F>(body)();
    return true;
  } catch (const std::exception& error) {
    LogGuardedFailure(type, step, &error);
  } catch (...) {
    LogGuardedFailure(type, step, nullptr);
  }
  return false;
}

}  // namespace engine
