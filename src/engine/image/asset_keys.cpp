/*
 * Turns files and run-time assets into key strings, the latter through one static registry of weak
 * pointers.
 */
#include "engine/image/asset_keys.h"

#include <map>

#include "engine/app.h"

namespace engine {

std::string PackagedKey(const std::filesystem::path& file) {
  std::error_code error;
  auto root = std::filesystem::weakly_canonical(App::PackagedDir(), error);
  auto full = std::filesystem::weakly_canonical(file, error);
  if (error) return file.string();
  auto relative = full.lexically_relative(root);
  // Below root "/game", "/game/resources/a.png" gives "resources/a.png"; "/other/a.png" would
  // start with "..", so its full path is used.
  if (relative.empty() || *relative.begin() == "..") return full.string();
  return relative.generic_string();
}

namespace detail {
namespace {

struct MemoryAssets {
  std::map<std::string, std::weak_ptr<void>, std::less<>> byKey;
  std::uint64_t next = 1;
};

MemoryAssets& M() {
  static MemoryAssets assets;
  return assets;
}

}  // namespace

std::string RememberInMemory(const std::shared_ptr<void>& asset) {
  MemoryAssets& m = M();
  // Expired entries go here; numbers are never reused, so an old key can't find a newer asset.
  std::erase_if(m.byKey, [](const auto& entry) { return entry.second.expired(); });
  std::string key = "memory:" + std::to_string(m.next++);
  m.byKey.emplace(key, asset);
  return key;
}

// The entry carries no type: ask for the type that was stored.
std::shared_ptr<void> FindInMemory(std::string_view key) {
  auto it = M().byKey.find(key);
  return it == M().byKey.end() ? nullptr : it->second.lock();
}

}  // namespace detail
}  // namespace engine
