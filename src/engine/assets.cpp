/*
 * Turns string keys into shared, cached assets whose static type is erased to void and restored by
 * the templates in the header. LoadErased picks a loader by type, resolves the key to a file
 * through the catalogue or the packaged folders, and remembers the result both by key and by file.
 * The catalogue is read on the first lookup that needs it. Deferred calls wait in an engine system
 * that runs them at the start of a later frame, which is how asynchronous loads finish. All of
 * this shares one state object.
 */
#include "engine/assets.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/time.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Extensions include their dot and are tried in order. An empty kind accepts catalogue entries of
// whatever kind.
struct Loader {
  std::vector<std::string> extensions;
  Assets::ErasedLoader load;
  std::string kind;
};

using CacheKey = std::pair<std::type_index, std::string>;

struct Deferred {
  std::int64_t frame;  // the frame it was queued in
  std::function<void()> fn;
};

// Runs deferred calls at the start of the frame after the one they were queued in.
class DeferredQueue final : public EngineSystem {
 public:
  void FrameBegin() override {
    std::int64_t now = Time::frame();
    // Calls are appended with the current frame number, so the due ones form a prefix of the
    // queue. With entries from frames 4, 4 and 5, frame 5 runs the first two and leaves the third.
    std::size_t due = 0;
    while (due < queue_.size() && queue_[due].frame < now) ++due;
    if (due == 0) return;
    // The due calls leave the queue before any of them runs. A call may itself use Defer, which
    // could reallocate queue_ during the loop; its new entry carries the current frame and so
    // waits for a later one.
    std::vector<Deferred> batch(std::make_move_iterator(queue_.begin()),
                                std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(due)));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));
    for (auto& entry : batch) Guarded("Assets", "Deferred", entry.fn);
  }
  // Pending calls are dropped without being run.
  void Reset() override { queue_.clear(); }
  void Push(std::function<void()> fn) { queue_.push_back(Deferred{Time::frame(), std::move(fn)}); }

 private:
  std::vector<Deferred> queue_;
};

std::optional<std::string> ReadFile(const fs::path& file) {
  // Binary mode keeps the bytes unchanged. A file that can't be opened gives nullopt, while an
  // empty file gives an empty string.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys and catalogue paths stay inside the packaged folder.
bool SafeRelative(std::string_view path) {
  if (path.empty()) return false;
  fs::path p(path);
  if (p.is_absolute() || p.has_root_name()) return false;
  // Whole path components are compared, so "a..b" passes but "a/../b" is refused even though it
  // would end up inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

bool IsFile(const fs::path& file) {
  // With the error code overload, a missing or unreachable file is simply false instead of an
  // exception.
  std::error_code error;
  return fs::is_regular_file(file, error);
}

struct State {
  State() {
    // The built-in loaders are installed with the state itself, so they exist before the first
    // lookup, and AddLoader can still replace them.
    loaders.emplace(std::type_index(typeid(TextAsset)),
                    Loader{{".txt", ".json", ".bytes", ".csv"},
                           [](const fs::path& file) -> std::shared_ptr<void> {
                             auto text = ReadFile(file);
                             if (!text) return nullptr;
                             return std::make_shared<TextAsset>(std::move(*text));
                           },
                           "text"});
    loaders.emplace(std::type_index(typeid(ObjectTemplate)),
                    Loader{{".json"},
                           [](const fs::path& file) -> std::shared_ptr<void> {
                             return ObjectTemplate::LoadFile(file.string());
                           },
                           "template"});
  }

  std::map<std::type_index, Loader> loaders;
  bool catalogRead = false;
  std::vector<AssetLocation> catalog;
  // Holds indices into catalog, since pointers would dangle as the vector grows. The transparent
  // comparison lets Locate search with a string_view without building a string.
  std::map<std::string, std::size_t, std::less<>> byAddress;
  // Both caches include the type in the key, because one .json file can be loaded as a TextAsset
  // and as an ObjectTemplate. byKey uses the key as requested; byFile uses the normalised path,
  // which lets different keys share one asset.
  std::map<CacheKey, std::shared_ptr<void>> byKey;
  std::map<CacheKey, std::shared_ptr<void>> byFile;
  DeferredQueue deferred;
};

State& S() {
  static State state;
  return state;
}

void EnsureCatalog() {
  if (!S().catalogRead) Assets::LoadCatalog();
}

// Reads one catalogue entry; false (logged) when it lacks an address or a safe path.
bool ReadEntry(const nlohmann::json& item, std::size_t index, const fs::path& file, AssetLocation& out) {
  auto fail = [&](std::string_view why) {
    Log::Error("Asset catalogue '" + file.string() + "': entry " + std::to_string(index) + " skipped: " +
               std::string(why));
    return false;
  };
  if (!item.is_object()) return fail("not an object");
  // A field that is absent or not a string reads as empty, so a numeric address is reported as "no
  // address" and an absent kind later matches every loader.
  auto text = [&](const char* key) -> std::string {
    auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  out.address = text("address");
  out.path = text("path");
  out.kind = text("kind");
  out.labels.clear();
  if (out.address.empty()) return fail("no address");
  if (!SafeRelative(out.path)) return fail("no path below assets/ for '" + out.address + "'");
  if (auto labels = item.find("labels"); labels != item.end()) {
    // A labels value that isn't a list rejects the whole entry, but a non-string item inside a
    // list is just left out.
    if (!labels->is_array()) return fail("labels of '" + out.address + "' are not a list");
    for (const auto& label : *labels)
      if (label.is_string()) out.labels.push_back(label.get<std::string>());
  }
  return true;
}

std::string TypeLabel(std::type_index type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : type.name();
}

}  // namespace

void Assets::LoadCatalog() {
  State& s = S();
  // Set before the early returns below, so a missing or broken catalogue is reported once and not
  // read again at each lookup.
  s.catalogRead = true;
  s.catalog.clear();
  s.byAddress.clear();
  fs::path file = App::PackagedDir() / "catalog.json";
  if (!IsFile(file)) {
    Log::Warning("Asset catalogue '" + file.string() + "' is missing; no addresses are known");
    return;
  }
  auto text = ReadFile(file);
  // The arguments turn exceptions off and allow comments. An unreadable file is parsed as empty
  // text, which is discarded like any other malformed input.
  nlohmann::json root = nlohmann::json::parse(text ? *text : std::string(), nullptr, false, true);
  if (root.is_discarded() || !root.is_array()) {
    Log::Error("Asset catalogue '" + file.string() + "' couldn't be read: it is not a JSON list");
    return;
  }
  std::size_t index = 0;
  for (const auto& item : root) {
    AssetLocation location;
    // The index advances for skipped entries too, so the number in a log message is the entry's
    // zero-based position in the file.
    if (ReadEntry(item, index++, file, location)) {
      if (s.byAddress.contains(location.address)) {
        Log::Warning("Asset catalogue '" + file.string() + "': address '" + location.address +
                     "' is listed twice; the first entry counts");
        continue;
      }
      // The size before push_back is the index the entry is about to get, so these two lines must
      // keep their order.
      s.byAddress.emplace(location.address, s.catalog.size());
      s.catalog.push_back(std::move(location));
    }
  }
}

const AssetLocation* Assets::Locate(std::string_view address) {
  EnsureCatalog();
  State& s = S();
  auto it = s.byAddress.find(address);
  // The pointer leads into the catalogue vector and is valid until LoadCatalog or Clear empties
  // it.
  return it == s.byAddress.end() ? nullptr : &s.catalog[it->second];
}

std::vector<AssetLocation> Assets::WithLabel(std::string_view label, std::string_view kind) {
  EnsureCatalog();
  std::vector<AssetLocation> out;
  for (const auto& location : S().catalog) {
    if (!kind.empty() && location.kind != kind) continue;
    for (const auto& l : location.labels) {
      if (l == label) {
        out.push_back(location);
        // Stops at the first match, so an entry that repeats a label is still returned once.
        break;
      }
    }
  }
  return out;
}

std::vector<AssetLocation> Assets::WithAddressPrefix(std::string_view prefix, std::string_view kind) {
  EnsureCatalog();
  std::vector<AssetLocation> out;
  for (const auto& location : S().catalog)
    if ((kind.empty() || location.kind == kind) && std::string_view(location.address).starts_with(prefix))
      out.push_back(location);
  return out;
}

void Assets::Clear() {
  State& s = S();
  // Makes the next lookup read the catalogue again. Registered loaders and queued calls are kept.
  s.catalogRead = false;
  s.catalog.clear();
  s.byAddress.clear();
  s.byKey.clear();
  s.byFile.clear();
}

void Assets::AddLoader(std::type_index type, std::vector<std::string> extensions, ErasedLoader load,
                       std::string kind) {
  // Assets already cached through an earlier loader stay cached until they are unloaded or
  // cleared.
  S().loaders.insert_or_assign(type, Loader{std::move(extensions), std::move(load), std::move(kind)});
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, std::string_view key) {
  State& s = S();
  std::string name(key);
  auto fail = [&](std::string_view why) -> std::shared_ptr<void> {
    Log::Error("Asset '" + name + "' couldn't be loaded: " + std::string(why));
    return nullptr;
  };
  auto loader = s.loaders.find(type);
  if (loader == s.loaders.end()) return fail("nothing loads " + TypeLabel(type));
  CacheKey cacheKey{type, name};
  if (auto hit = s.byKey.find(cacheKey); hit != s.byKey.end()) return hit->second;

  fs::path file;
  if (const AssetLocation* location = Locate(key)) {
    // Kinds are compared only when both sides name one. A known address is final: a wrong kind or
    // a missing file fails here instead of trying the key as a resource path.
    const std::string& wanted = loader->second.kind;
    if (!wanted.empty() && !location->kind.empty() && location->kind != wanted)
      return fail("it is a " + location->kind + ", not a " + wanted);
    file = App::PackagedDir() / location->path;
  } else if (SafeRelative(key)) {
    fs::path base = Resources::Root() / fs::path(key);
    for (const auto& extension : loader->second.extensions) {
      fs::path candidate = base;
      // Appends to the name rather than replacing an extension, so a key such as "ui/v1.2" becomes
      // "ui/v1.2.json" and keeps its ".2".
      candidate += extension;
      if (IsFile(candidate)) {
        file = std::move(candidate);
        break;
      }
    }
    // Last resort for a key that already carries its extension, taken relative to the packaged
    // folder.
    if (file.empty() && IsFile(App::PackagedDir() / fs::path(key))) file = App::PackagedDir() / fs::path(key);
  } else if (!key.empty()) {
    // An empty key skips this message and gets the general one below.
    return fail("the key leaves the packaged folder");
  }
  if (file.empty()) return fail("no address, resource or packaged file of that name");

  CacheKey fileKey{type, file.lexically_normal().string()};
  std::shared_ptr<void> asset;
  if (auto hit = s.byFile.find(fileKey); hit != s.byFile.end()) {
    asset = hit->second;
  } else {
    // Files found by the searches above have been checked already; this catches a catalogue entry
    // that points at nothing.
    if (!IsFile(file)) return fail("its file '" + file.string() + "' is missing");
    Guarded("Assets", "Load", [&] { asset = loader->second.load(file); });
    // Failures are not cached, so the next request for the key tries the file again.
    if (!asset) return fail("its file '" + file.string() + "' couldn't be read");
    s.byFile.emplace(fileKey, asset);
  }
  s.byKey.emplace(std::move(cacheKey), asset);
  return asset;
}

bool Assets::UnloadErased(const void* asset) {
  if (!asset) return false;
  State& s = S();
  auto holds = [asset](const auto& entry) { return entry.second.get() == asset; };
  // Both caches must let go. An entry left in byFile would hand the old object back on the next
  // load instead of reading the file.
  std::size_t dropped = std::erase_if(s.byKey, holds) + std::erase_if(s.byFile, holds);
  return dropped > 0;
}

void Assets::Defer(std::function<void()> fn) {
  State& s = S();
  // Registered on first use; a second AddSystem of the same system is refused.
  Engine::AddSystem(&s.deferred, -1000);
  // Stamped with the current frame, so it can't run before the next one.
  s.deferred.Push(std::move(fn));
}

}  // namespace engine
