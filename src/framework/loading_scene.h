#pragma once
// Scene switching. Every change of scene goes through LoadingScene::GotoScene: it loads a small overlay
// scene on top of the current one, whose LoadingScene component fades a full-screen image in, loads the
// target in place of everything else, fades the image out and removes the overlay. One switch runs at a
// time; a request during a switch is dropped.
//
// From the moment a request is accepted until the overlay is gone, the UI gets no pointer events, so a
// second press on a leaving popup cannot act twice; the overlay's image also takes every pointer.

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
struct ResetRegistration;
class Scene;
namespace ui {
class Image;
}
}  // namespace engine

namespace halvik {

class LoadingScene : public engine::Component {
 public:
  // Starts a switch to `nextSceneName` under the overlay scene `loadingSceneName`.
  static void GotoScene(const std::string& nextSceneName, const std::string& loadingSceneName);
  // A switch is running, from GotoScene until the overlay is removed.
  static inline bool Loading = false;
  // The target of the running (or last) switch.
  static inline std::string NextScene;

  // The scenes loaded asynchronously; any other goes through a plain scene load.
  static bool IsAsyncScene(std::string_view name);

  // Shows the overlay, then runs `callback`.
  virtual void Enter(std::function<void()> callback) = 0;
  // Hides the overlay, then runs `callback`.
  virtual void Exit(std::function<void()> callback) = 0;

  // Keeps the overlay across the target load and fades it in, then loads.
  void OnCreate() override;

 private:
  engine::Routine LoadingRoutine();
  void Remove();

  static void OnSceneLoaded(engine::Scene& scene);
  static void SwitchWithoutOverlay(const std::string& why);
  static void BlockPointers();
  static void UnblockPointers();
  static void EndSwitch();

  static inline std::string overlayName_;
  // The overlay scene was asked for and its component has not come up yet.
  static inline bool waitingForOverlay_ = false;
  // Switching without the overlay: the target was asked for and has not loaded yet.
  static inline bool waitingForTarget_ = false;
  static inline bool pointerEventsBefore_ = true;
  static const engine::ResetRegistration kReset;
};

// Fades `image` in and out over 0.3 s of unscaled time, so it also runs while the game is paused.
class LoadingSceneFade final : public LoadingScene {
 public:
  static constexpr float kFadeSeconds = 0.3f;

  void Enter(std::function<void()> callback) override;
  void Exit(std::function<void()> callback) override;

  engine::Ref<engine::ui::Image> image;

 private:
  void FadeTo(float alpha, std::function<void()> callback);
};

// Marks a scene that only frees memory. Loaded assets stay cached for the process by design and objects
// free their memory as they are destroyed, so there is nothing left for it to collect at its first frame.
class LoadingBlankScene final : public engine::Component {};

}  // namespace halvik
