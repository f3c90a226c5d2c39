/*
 * Turns a resource path into a file below Root() and reads it whole. Both loaders go through Find,
 * which tries a list of extensions in order, and return nullopt when no file matches or it can't
 * be opened.
 */
#include "engine/resources.h"

#include <fstream>
#include <iterator>

#include "engine/app.h"

namespace engine {
namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares whole path parts: "a..b" passes, while "Config/../x" is refused even though it would
// stay below the root.
bool SafeRelative(std::string_view path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

std::filesystem::path Resources::Root() { return App::PackagedDir() / "resources"; }

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
  if (!SafeRelative(path)) return std::nullopt;
  std::filesystem::path base = Root() / std::filesystem::path(path);
  for (std::string_view extension : extensions) {
    std::filesystem::path file = base;
    // Appends to the name instead of replacing an extension, so "Config/v1.2" becomes
    // "Config/v1.2.txt" and keeps its ".2".
    file += extension;
    // With an error code, a failed lookup counts as no file instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Find(path, {".txt", ".bytes", ".json", ""});
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
  auto file = Find(path, {".bytes", ".txt", ""});
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace engine
