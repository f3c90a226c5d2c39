#pragma once
// Scenes: a scene is a builder registered by name that creates its root objects. Loads take effect at
// the end of the frame; asynchronous ones a frame later, with progress and a done flag.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/node.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  int RootCount() const { return static_cast<int>(roots_.size()); }
  // A root by name, or a path below it ("SceneCanvas/Panel").
  Node* Find(std::string_view path) const;
  bool isLoaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  friend class Node;
  friend class Scenes;
  friend class Lifecycle;
  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
  bool loaded_ = false;
};

enum class LoadMode { Single, Additive };

class AsyncOperation {
 public:
  bool done() const { return done_; }
  float progress() const { return progress_; }
  bool succeeded() const { return succeeded_; }
  // Runs when the operation completes (at once if it already has).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);
  void Complete(bool success);
  void SetProgress(float progress) { progress_ = progress; }

 private:
  bool done_ = false;
  bool succeeded_ = false;
  float progress_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class Scenes {
 public:
  using Builder = std::function<void(Scene&)>;
  static void Register(std::string_view name, Builder builder);
  static bool IsRegistered(std::string_view name);

  // Replaces every loaded scene but the survivors' (Single), or adds one (Additive), at the frame's end.
  static void Load(std::string_view name, LoadMode mode = LoadMode::Single);
  static std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadAsync(std::string_view name);
  // Creates and activates an empty scene at once (tests, and the start-up before any load).
  static Scene& CreateEmpty(std::string_view name);

  static Scene* Active();
  // Where a node without a parent goes: the scene being built during a load, else the active one.
  static Scene* CreationTarget();
  static void SetActive(Scene& scene);
  static Scene* Get(std::string_view name);
  static int LoadedCount();
  static Scene& At(int index);
  // The scene that holds nodes kept across loads.
  static Scene& Survivors();
  static void KeepAcrossLoads(Node& node);

  // "A/B/C": root A of any loaded scene (the active one first), then its path.
  static Node* FindPath(std::string_view path);
  // The first active node named `name` anywhere in the loaded scenes.
  static Node* FindNode(std::string_view name);
  template <class T>
  static T* FindFirst(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindAll(bool includeInactive = false);

  static Event<Scene&>& loaded();
  static Event<Scene&>& unloaded();

  // End of frame: performs the requested loads and unloads.
  static void ProcessPending();
  // Destroys every scene, survivors included (tests and shutdown).
  static void UnloadAll();
};

template <class T>
T* Scenes::FindFirst(bool includeInactive) {
  for (int i = 0; i < LoadedCount(); ++i)
    for (const auto& root : At(i).roots())
      if (T* found = root->GetInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> Scenes::FindAll(bool includeInactive) {
  std::vector<T*> out;
  for (int i = 0; i < LoadedCount(); ++i)
    for (const auto& root : At(i).roots()) {
      auto found = root->GetAllInChildren<T>(includeInactive);
      out.insert(out.end(), found.begin(), found.end());
    }
  return out;
}

}  // namespace engine
