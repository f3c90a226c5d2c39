#pragma once
// Calls from the host application into the game, by object name and method name, with one optional
// text argument. The host may call from any thread; each call is delivered on the main thread at the
// start of the next frame, to every component on the first active node of that name that is a
// NativeReceiver. A call nobody takes is logged as a warning and dropped.
//
// Tests stand in for the host by calling Send (or Deliver, to skip the frame).

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

class NativeReceiver {
 public:
  virtual ~NativeReceiver() = default;
  // True when the receiver has a method of that name (whatever it made of the argument).
  virtual bool OnNativeCall(std::string_view method, const std::optional<std::string>& argument) = 0;
};

class NativeCallbacks {
 public:
  // Any thread.
  static void Send(std::string objectName, std::string method, std::optional<std::string> argument = {});
  // Main thread, at once; true when some receiver took the call.
  static bool Deliver(std::string_view objectName, std::string_view method,
                      const std::optional<std::string>& argument = {});
};

}  // namespace engine::platform
