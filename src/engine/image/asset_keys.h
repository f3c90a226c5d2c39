#pragma once
// Names for images, sprites and fonts that a copied layout can load again: the file's path below the
// packaged folder, or for something made at run time a "memory:<n>" key that finds it while it lives.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// "resources/UI/bg.png" for a file below App::PackagedDir(); otherwise the absolute path.
std::string PackagedKey(const std::filesystem::path& file);

namespace detail {
std::string RememberInMemory(const std::shared_ptr<void>& asset);
std::shared_ptr<void> FindInMemory(std::string_view key);
}  // namespace detail

inline bool IsMemoryKey(std::string_view key) { return key.starts_with("memory:"); }

// The key of an asset that has a source() and SetSource(); runtime assets get a memory key.
template <class T>
std::string KeyOf(const std::shared_ptr<T>& asset) {
  if (!asset) return {};
  if (asset->source().empty()) asset->SetSource(detail::RememberInMemory(asset));
  return asset->source();
}

template <class T>
std::shared_ptr<T> FindInMemory(std::string_view key) {
  return std::static_pointer_cast<T>(detail::FindInMemory(key));
}

}  // namespace engine
