/*
 * Carries one scene switch from request to finish, using static state that outlives the scenes
 * involved. GotoScene blocks pointer events and loads the overlay additively; the overlay's
 * component then takes over in OnCreate, fades in, loads the target in LoadingRoutine, fades out
 * and cleans up in Remove. If the overlay is unusable, SwitchWithoutOverlay loads the target
 * directly and OnSceneLoaded waits for it. Both paths finish in EndSwitch, which restores the
 * pointer setting saved at the start.
 */
#include "framework/loading_scene.h"

#include <array>
#include <memory>
#include <utility>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/reset_registry.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/template_fields.h"
#include "engine/templates.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace halvik {

bool LoadingScene::IsAsyncScene(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kAsync{"GameScene", "WeaponScene", "MotorcycleScene",
                                                          "GradeRewardScene"};
  for (std::string_view async : kAsync)
    if (name == async) return true;
  return false;
}

void LoadingScene::GotoScene(const std::string& nextSceneName, const std::string& loadingSceneName) {
  // Must stay ahead of BlockPointers: a second call during a switch would save the already
  // disabled setting, and EndSwitch would then leave pointers off.
  if (Loading) return;
  Loading = true;
  NextScene = nextSceneName;
  waitingForTarget_ = false;
  BlockPointers();
  overlayName_ = loadingSceneName;
  // The static initialiser runs once per process, so repeated switches don't subscribe the handler
  // again.
  static const bool listening = (engine::Scenes::loaded().Add(&LoadingScene::OnSceneLoaded), true);
  (void)listening;
  if (!engine::Scenes::IsRegistered(loadingSceneName)) {
    SwitchWithoutOverlay("is not registered");
    return;
  }
  // Set before the load starts, so the flag is in place whenever OnCreate or the loaded event
  // arrives. OnCreate clears it; if it is still set when the overlay reports loaded, no loading
  // component came up.
  waitingForOverlay_ = true;
  engine::Scenes::Load(loadingSceneName, engine::LoadMode::Additive);
}

// A broken overlay scene would leave Loading set for good (and the UI without pointers): switch plainly.
// The switch still counts as running until the target has loaded, so no second one overlaps it.
void LoadingScene::OnSceneLoaded(engine::Scene& scene) {
  if (!Loading) return;
  if (waitingForTarget_) {
    if (scene.name() == NextScene) EndSwitch();
    return;
  }
  // In a normal switch both waiting flags are false by the time the target loads, so its event
  // does nothing here and Remove ends the switch.
  if (waitingForOverlay_ && scene.name() == overlayName_) SwitchWithoutOverlay("has no loading component");
}

void LoadingScene::SwitchWithoutOverlay(const std::string& why) {
  waitingForOverlay_ = false;
  engine::Log::Error("LoadingScene: the overlay scene '" + overlayName_ + "' " + why + "; switching to '" +
                     NextScene + "' without it");
  // There is no target to wait for in this case, so the switch ends at once and no load is
  // started.
  if (!engine::Scenes::IsRegistered(NextScene)) {
    engine::Log::Error("LoadingScene: the scene '" + NextScene + "' couldn't be loaded");
    EndSwitch();
    return;
  }
  // Set before Load so that a loaded event raised during the call is still recognised.
  waitingForTarget_ = true;
  engine::Scenes::Load(NextScene, engine::LoadMode::Single);
}

void LoadingScene::EndSwitch() {
  waitingForTarget_ = false;
  Loading = false;
  UnblockPointers();
}

void LoadingScene::BlockPointers() {
  auto& events = engine::ui::EventSystem::current();
  // Saved rather than assumed true, so a UI that had pointer events off before the switch gets
  // them back off.
  pointerEventsBefore_ = events.sendPointerEvents();
  events.SetSendPointerEvents(false);
}

void LoadingScene::UnblockPointers() { engine::ui::EventSystem::current().SetSendPointerEvents(pointerEventsBefore_); }

void LoadingScene::OnCreate() {
  waitingForOverlay_ = false;
  // The target loads in Single mode, replacing the other scenes; without this the overlay and its
  // routine would go with them.
  engine::Scenes::KeepAcrossLoads(node());
  // Loading waits for the end of the fade-in, so the change of scenes happens behind the image.
  Enter([this] { StartRoutine(LoadingRoutine()); });
}

engine::Routine LoadingScene::LoadingRoutine() {
  const std::string target = NextScene;
  bool loaded = true;
  if (IsAsyncScene(target)) {
    std::shared_ptr<engine::AsyncOperation> load = engine::Scenes::LoadAsync(target, engine::LoadMode::Single);
    while (!load->done()) co_await engine::WaitFrame();
    loaded = load->succeeded();
  } else {
    // The plain load's outcome isn't read, so registration alone decides whether an error is
    // logged below.
    loaded = engine::Scenes::IsRegistered(target);
    engine::Scenes::Load(target, engine::LoadMode::Single);
    co_await engine::WaitRealSeconds(0);
  }
  // The switch still ends normally, so the game is never left behind the overlay.
  if (!loaded) engine::Log::Error("LoadingScene: the scene '" + target + "' couldn't be loaded");
  Exit([this] { Remove(); });
}

void LoadingScene::Remove() {
  // The component dies with its node here, so the rest of this method may use only static members.
  engine::DestroyImmediate(&node());
  // A target that failed to load replaced nothing, so the overlay's own (now empty) scene is still there.
  if (engine::Scenes::Get(overlayName_)) engine::Scenes::UnloadAsync(overlayName_);
  EndSwitch();
}

void LoadingSceneFade::Enter(std::function<void()> callback) { FadeTo(1.0f, std::move(callback)); }

void LoadingSceneFade::Exit(std::function<void()> callback) { FadeTo(0.0f, std::move(callback)); }

// The callback is what moves the switch on: after Enter it starts the routine, after Exit it calls
// Remove. Both branches must therefore run it, or Loading would stay set and further requests
// would be dropped.
void LoadingSceneFade::FadeTo(float alpha, std::function<void()> callback) {
  engine::ui::Image* target = image.get();
  if (!target) {
    // Keeps the timing of a fade, and never runs the callback inside the caller.
    engine::Log::Error("LoadingSceneFade on '" + node().name() + "' has no image");
    engine::Tween::DelayedCall(kFadeSeconds, std::move(callback)).SetUpdate(true).SetTarget(*this);
    return;
  }
  engine::Tween::Fade(*target, alpha, kFadeSeconds).SetUpdate(true).OnComplete(std::move(callback));
}

namespace {

const engine::FieldList& LoadingSceneFadeFields() {
  static const engine::FieldList list{engine::fields::Custom<LoadingSceneFade>(
      "image", [](LoadingSceneFade& fade, const engine::Json& j, const std::string& key, engine::TemplateContext& context) {
        // The setter holds `fade` by reference, so the component must still exist when the context
        // calls it.
        context.ResolveComponent<engine::ui::Image>(engine::fields::Field(j, key),
                                                    [&fade](engine::ui::Image* image) { fade.image = image; });
      })};
  return list;
}

}  // namespace

HALVIK_COMPONENT(LoadingSceneFade, LoadingSceneFadeFields());
HALVIK_COMPONENT(LoadingBlankScene, engine::fields::None());

// These statics outlive any scene. A leftover Loading would make GotoScene ignore each new
// request, so a reset has to clear it along with the names and flags.
const engine::ResetRegistration LoadingScene::kReset("LoadingScene", [] {
  Loading = false;
  NextScene.clear();
  overlayName_.clear();
  waitingForOverlay_ = false;
  waitingForTarget_ = false;
  pointerEventsBefore_ = true;
});

}  // namespace halvik
