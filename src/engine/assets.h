#pragma once
// Packaged assets. One catalogue file (assets/catalog.json) maps addresses to files below assets/ and
// gives each its kind and labels. Load<T>(key) is synchronous, by address or by resource path (a file
// below assets/resources/ without its extension); LoadAsync<T>(address) completes on a later frame with
// success or failure (done in both cases, failures logged). Loaded assets stay cached for the process.
//
// The catalogue is a JSON list, in the order WithLabel reports it:
//
//   [{"address": "Assets/Game/Resources_moved/UI/Prefabs/TokenBox.prefab",
//     "path": "resources/UI/Prefabs/TokenBox.json", "kind": "template", "labels": ["ui"]},
//    {"address": "store_吸血", "path": "textures/store/vampire.png", "kind": "sprite"}]
//
// "address" (UTF-8, unique) and "path" (relative to assets/) are required; "kind" names the loader that
// reads the file ("template", "text", "texture", "sprite", "audio", "material", ...; a loader registered
// with a kind refuses entries of another kind); "labels" is optional. A missing catalogue is an empty one.
//
// A key is looked up as an address first, then as a resource path with the loader's extensions, then as a
// file path relative to assets/. Keys naming the same file share one cached asset per type.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/guard.h"
#include "engine/scene.h"

namespace engine {

class ObjectTemplate;

// Text resources: the text, and a fresh byte copy on every call.
class TextAsset {
 public:
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  std::vector<std::uint8_t> bytes() const { return {text_.begin(), text_.end()}; }

 private:
  std::string text_;
};

enum class AssetStatus { None, Succeeded, Failed };

// An asynchronous load: done() in both outcomes; result() is null on failure or a kind mismatch.
template <class T>
class AssetLoad {
 public:
  bool done() const { return status_ != AssetStatus::None; }
  AssetStatus status() const { return status_; }
  bool succeeded() const { return status_ == AssetStatus::Succeeded; }
  const std::shared_ptr<T>& result() const { return result_; }
  float progress() const { return done() ? 1.0f : 0.0f; }
  const std::string& address() const { return address_; }
  // Runs on the main thread when the load finishes (at once if it has).
  void OnCompleted(std::function<void(AssetLoad&)> fn) {
    if (done()) {
      fn(*this);
      return;
    }
    completed_.push_back(std::move(fn));
  }
  void Finish(std::shared_ptr<T> result);  // null result: failed

  explicit AssetLoad(std::string address) : address_(std::move(address)) {}

 private:
  std::string address_;
  AssetStatus status_ = AssetStatus::None;
  std::shared_ptr<T> result_;
  std::vector<std::function<void(AssetLoad&)>> completed_;
};

// One catalogue entry.
struct AssetLocation {
  std::string address;  // the primary key
  std::string path;     // relative to assets/
  std::string kind;     // "template", "texture", "sprite", "audio", "text", "material", "animator", ...
  std::vector<std::string> labels;
};

class Assets {
 public:
  // Reads assets/catalog.json (again); called lazily by every lookup.
  static void LoadCatalog();
  static const AssetLocation* Locate(std::string_view address);
  // Every location carrying `label`, of `kind` when one is given, in catalogue order.
  static std::vector<AssetLocation> WithLabel(std::string_view label, std::string_view kind = "");
  // Every location whose address starts with `prefix`, of `kind` when one is given, in catalogue order.
  static std::vector<AssetLocation> WithAddressPrefix(std::string_view prefix, std::string_view kind = "");

  template <class T>
  static std::shared_ptr<T> Load(std::string_view key) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), key));
  }
  template <class T>
  static std::shared_ptr<AssetLoad<T>> LoadAsync(std::string_view address);

  // Registers how a kind of asset is made from a file (a later registration for T replaces the earlier).
  // Extensions are tried in order for resource paths; a loader with a kind refuses catalogue entries of
  // another kind. The loader returns null (or throws) on failure.
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions,
                             std::function<std::shared_ptr<T>(const std::filesystem::path&)> load,
                             std::string kind = "") {
    AddLoader(typeid(T), std::move(extensions),
              [load = std::move(load)](const std::filesystem::path& file) -> std::shared_ptr<void> {
                return load(file);
              },
              std::move(kind));
  }

  // Drops one loaded asset from the cache, under every key it was loaded by; a later load reads its file
  // again. Holders of the asset keep their copy. False when the cache did not hold it.
  template <class T>
  static bool Unload(const std::shared_ptr<T>& asset) {
    return UnloadErased(asset.get());
  }

  // Drops the cache and the catalogue (tests, and a changed packaged folder).
  static void Clear();

  // Internal: type-erased loading.
  using ErasedLoader = std::function<std::shared_ptr<void>(const std::filesystem::path&)>;
  static void AddLoader(std::type_index type, std::vector<std::string> extensions, ErasedLoader load,
                        std::string kind = "");
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view key);
  static bool UnloadErased(const void* asset);
  // Queues `fn` to run at the start of the next frame (never inside the call, never in the frame it was
  // queued in); asynchronous loads complete there.
  static void Defer(std::function<void()> fn);
};

template <class T>
void AssetLoad<T>::Finish(std::shared_ptr<T> result) {
  if (done()) return;
  result_ = std::move(result);
  status_ = result_ ? AssetStatus::Succeeded : AssetStatus::Failed;
  auto listeners = std::move(completed_);
  completed_.clear();
  for (auto& fn : listeners) Guarded("AssetLoad", "Completed", [&] { fn(*this); });
}

template <class T>
std::shared_ptr<AssetLoad<T>> Assets::LoadAsync(std::string_view address) {
  auto load = std::make_shared<AssetLoad<T>>(std::string(address));
  std::string key(address);
  Defer([load, key] { load->Finish(Load<T>(key)); });
  return load;
}

}  // namespace engine
