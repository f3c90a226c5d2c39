/*
 * Keeps the loaded scenes and a queue of requests to change them. Load, LoadAsync and UnloadAsync
 * only append to the queue; ProcessPending later hands each due entry to LoadNow or Unload and
 * completes its operation, if it has one. One state object behind S() owns the scenes, while its
 * active and building pointers merely refer to them. Survivors sit in a slot of their own, which a
 * Single load doesn't touch, and count as the last scene in LoadedCount and At.
 */
#include "engine/scene.h"

#include <algorithm>
#include <map>

#include "engine/guard.h"
#include "engine/lifecycle.h"
#include "engine/log.h"

namespace engine {
namespace {

struct PendingLoad {
  std::string name;
  LoadMode mode;
  std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
  bool unload = false;
  // With 1, the first ProcessPending lowers it to 0 and reports progress 0.9; the second performs
  // the request.
  int waitFrames = 0;  // async operations complete a frame after they were asked for
};

struct SceneState {
  std::map<std::string, Scenes::Builder, std::less<>> builders;
  std::vector<std::unique_ptr<Scene>> loaded;  // in load order
  std::unique_ptr<Scene> survivors;
  Scene* active = nullptr;
  Scene* building = nullptr;
  std::vector<PendingLoad> pending;
  Event<Scene&> loadedEvent;
  Event<Scene&> unloadedEvent;
};

// Never destroyed: tearing down scenes alive at exit would retire their objects after the lifecycle and
// object state they need may be gone. The process ends without their destruction steps.
SceneState& S() {
  static SceneState& state = *new SceneState;
  return state;
}

// Takes the last root afresh on each pass, since destroying one may change the list. The loop ends
// only because DestroyNow takes the root out of it.
void DestroyScene(Scene& scene) {
  // Destroy roots through the lifecycle, so every component gets its destruction steps.
  while (scene.RootCount() > 0) Lifecycle::DestroyNow(*scene.roots().back());
}

void Unload(Scene* scene) {
  SceneState& s = S();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return;
  // Out of the list before its nodes are destroyed, so code run by their destruction steps no
  // longer finds this scene through Get or At. The local owner keeps the object alive until the
  // unloaded listeners have run; by then it has no roots.
  std::unique_ptr<Scene> owned = std::move(*it);
  s.loaded.erase(it);
  // The oldest remaining scene takes over, so the pointer never refers to the scene about to be
  // freed.
  if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
  DestroyScene(*owned);
  s.unloadedEvent.Invoke(*owned);
}

bool LoadNow(const std::string& name, LoadMode mode) {
  SceneState& s = S();
  auto builder = s.builders.find(name);
  // Checked before anything is unloaded: an unknown name leaves the current scenes in place.
  if (builder == s.builders.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
    return false;
  }
  if (mode == LoadMode::Single) {
    while (!s.loaded.empty()) Unload(s.loaded.back().get());
    Lifecycle::FlushDestroyed();
  }
  s.loaded.push_back(std::make_unique<Scene>(name));
  Scene& scene = *s.loaded.back();
  if (mode == LoadMode::Single || !s.active) s.active = &scene;
  // CreationTarget returns the scene being built, so parentless nodes land in it even when another
  // scene is active, as in an Additive load. The previous value is put back afterwards, which
  // keeps a nested build from clearing the outer one.
  Scene* outer = s.building;
  s.building = &scene;
  Guarded("Scene", name, [&] { builder->second(scene); });
  s.building = outer;
  scene.SetLoaded(true);
  s.loadedEvent.Invoke(scene);
  return true;
}

}  // namespace

Scene::~Scene() {
  while (!roots_.empty()) Lifecycle::DestroyNow(*roots_.back());
}

// For "A/B/C" the head is "A" and the root searches for "B/C". Roots may share a name: if the rest
// isn't found below one, the next is tried.
Node* Scene::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != head) continue;
    if (slash == std::string_view::npos) return root.get();
    if (Node* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (done_) {
    Guarded("AsyncOperation", "Completed", [&] { fn(*this); });
    return;
  }
  completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete(bool success) {
  if (done_) return;
  done_ = true;
  succeeded_ = success;
  progress_ = 1.0f;
  // Moved out before the calls. As done_ is already set, a listener that adds another has it run
  // at once, and the list being walked doesn't change.
  auto listeners = std::move(completed_);
  completed_.clear();
  for (auto& fn : listeners) Guarded("AsyncOperation", "Completed", [&] { fn(*this); });
}

void Scenes::Register(std::string_view name, Builder builder) {
  S().builders.insert_or_assign(std::string(name), std::move(builder));
}

bool Scenes::IsRegistered(std::string_view name) { return S().builders.contains(name); }

void Scenes::Load(std::string_view name, LoadMode mode) {
  S().pending.push_back(PendingLoad{std::string(name), mode, nullptr});
}

std::shared_ptr<AsyncOperation> Scenes::LoadAsync(std::string_view name, LoadMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back(PendingLoad{std::string(name), mode, op, false, 1});
  return op;
}

std::shared_ptr<AsyncOperation> Scenes::UnloadAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back(PendingLoad{std::string(name), LoadMode::Additive, op, true, 1});
  return op;
}

// Works at once, without the queue and without raising the loaded event. The new scene becomes
// active only if none is.
Scene& Scenes::CreateEmpty(std::string_view name) {
  SceneState& s = S();
  s.loaded.push_back(std::make_unique<Scene>(std::string(name)));
  Scene& scene = *s.loaded.back();
  scene.SetLoaded(true);
  if (!s.active) s.active = &scene;
  return scene;
}

Scene* Scenes::Active() { return S().active; }
Scene* Scenes::CreationTarget() { return S().building ? S().building : S().active; }
void Scenes::SetActive(Scene& scene) { S().active = &scene; }

Scene* Scenes::Get(std::string_view name) {
  for (auto& scene : S().loaded)
    if (scene->name() == name) return scene.get();
  return nullptr;
}

int Scenes::LoadedCount() {
  SceneState& s = S();
  return static_cast<int>(s.loaded.size()) + (s.survivors ? 1 : 0);
}

// Takes 0 to LoadedCount() - 1. With two loaded scenes, 0 and 1 are those in load order and 2 is
// the survivors' scene, which is created if it doesn't exist yet.
Scene& Scenes::At(int index) {
  SceneState& s = S();
  if (index < static_cast<int>(s.loaded.size())) return *s.loaded[static_cast<std::size_t>(index)];
  return Survivors();
}

Scene& Scenes::Survivors() {
  SceneState& s = S();
  if (!s.survivors) {
    s.survivors = std::make_unique<Scene>("DontDestroyOnLoad");
    s.survivors->SetLoaded(true);
  }
  return *s.survivors;
}

// Moves the whole tree the node belongs to, not just the node. Only ownership changes hands, so
// pointers to its nodes stay valid.
void Scenes::KeepAcrossLoads(Node& node) {
  Node& root = node.root();
  Scene& survivors = Survivors();
  if (root.scene() == &survivors) return;
  Scene* from = root.scene();
  auto& roots = from->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == &root; });
  if (it == roots.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  roots.erase(it);
  owned->SetSceneRecursively(&survivors);
  survivors.roots_.push_back(std::move(owned));
}

Node* Scenes::FindPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  SceneState& s = S();
  if (s.active)
    if (Node* found = s.active->Find(path)) return found;
  for (int i = 0; i < LoadedCount(); ++i) {
    Scene& scene = At(i);
    // Already searched above.
    if (&scene == s.active) continue;
    if (Node* found = scene.Find(path)) return found;
  }
  return nullptr;
}

namespace {
// Depth first, a parent before its children. An inactive node ends the search of its whole branch,
// as nothing below it can be active.
Node* FindActiveByName(Node& node, std::string_view name) {
  if (!node.activeInHierarchy()) return nullptr;
  if (node.name() == name) return &node;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (Node* found = FindActiveByName(*node.Child(i), name)) return found;
  return nullptr;
}
}  // namespace

// A name with a slash is taken as a path, and an inactive node found there gives null. A plain
// name is searched in load order, without preferring the active scene.
Node* Scenes::FindNode(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    Node* found = FindPath(name);
    return found && found->activeInHierarchy() ? found : nullptr;
  }
  for (int i = 0; i < LoadedCount(); ++i)
    for (const auto& root : At(i).roots())
      if (Node* found = FindActiveByName(*root, name)) return found;
  return nullptr;
}

Event<Scene&>& Scenes::loaded() { return S().loadedEvent; }
Event<Scene&>& Scenes::unloaded() { return S().unloadedEvent; }

void Scenes::ProcessPending() {
  SceneState& s = S();
  std::vector<PendingLoad> now;
  std::vector<PendingLoad> later;
  for (auto& load : s.pending) {
    if (load.waitFrames > 0) {
      --load.waitFrames;
      if (load.op) load.op->SetProgress(0.9f);
      later.push_back(std::move(load));
    } else {
      now.push_back(std::move(load));
    }
  }
  // Put back before any request runs, so loads requested by builders or listeners join the new
  // queue and wait for the next call instead of changing the list being processed.
  s.pending = std::move(later);
  for (auto& load : now) {
    bool ok;
    if (load.unload) {
      Scene* scene = Get(load.name);
      ok = scene != nullptr;
      if (ok) {
        Unload(scene);
      } else {
        Log::Error("Scene '" + load.name + "' couldn't be unloaded because it is not loaded");
      }
    } else {
      ok = LoadNow(load.name, load.mode);
    }
    if (load.op) load.op->Complete(ok);
  }
}

void Scenes::UnloadAll() {
  SceneState& s = S();
  while (!s.loaded.empty()) Unload(s.loaded.back().get());
  // Survivors go after the ordinary scenes and raise no unloaded event.
  if (s.survivors) {
    DestroyScene(*s.survivors);
    s.survivors.reset();
  }
  s.active = nullptr;
  s.pending.clear();
}

}  // namespace engine
