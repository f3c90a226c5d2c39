/*
 * Carries host calls to the main thread and offers them to the receivers on a named node. Send
 * only queues; the node is looked up when Deliver runs, so it must exist then, not at the time of
 * Send.
 */
#include "engine/platform/native_callbacks.h"

#include "engine/engine.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine::platform {

void NativeCallbacks::Send(std::string objectName, std::string method, std::optional<std::string> argument) {
  MainThread::Post([objectName = std::move(objectName), method = std::move(method), argument = std::move(argument)] {
    Deliver(objectName, method, argument);
  });
}

bool NativeCallbacks::Deliver(std::string_view objectName, std::string_view method,
                              const std::optional<std::string>& argument) {
  Node* node = Scenes::FindNode(objectName);
  bool taken = false;
  if (node) {
    for (auto* receiver : node->GetAll<NativeReceiver>()) {
      // NativeReceiver knows no type name, so a cross-cast to Component supplies one, with a
      // fallback.
      auto* component = dynamic_cast<Component*>(receiver);
      std::string type = component ? component->TypeName() : "NativeReceiver";
      // The call stands left of ||, so a receiver is still asked after an earlier one took the
      // call.
      Guarded(type, method, [&] { taken = receiver->OnNativeCall(method, argument) || taken; });
    }
  }
  if (!taken)
    Log::Warning("native call " + std::string(objectName) + "." + std::string(method) + ": no receiver");
  return taken;
}

}  // namespace engine::platform
