#pragma once
// The application root: the one component that lives from the first frame to the end of the process. It
// is the platform layer's running implementation and its creation step wires every process-wide service
// in a fixed order, then hands over to the splash.

#include <string>

#include "platform/halvik_application_standalone.h"

namespace halvik {

class GameApplication : public HalvikApplicationImp {
 public:
  // The single root; the first access without one creates it (its creation step runs before this returns).
  static GameApplication& Instance();
  // Whether a root exists, without creating one.
  static bool HasInstance();

  // The scene the splash hands over to; empty means no splash hand-off at all.
  static inline std::string StartupScene = "GameScene";
  // True from the start of preloading until the preload progress reaches 1.
  static inline bool IsLoadingRes = false;

  // The splash's hand-off: switches to StartupScene through the loading overlay.
  static void EnterGameScene();

  void OnCreate() override;
  void OnFocus(bool isFocus) override;
  void OnDestroy() override;

  void LauchRealNameSystem();

  // Distribution-channel groups of the platform layer's channel.
  bool isOversea();
  bool myselfChannel();
};

}  // namespace halvik
