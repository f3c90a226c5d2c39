#pragma once
// Replaces a file's content so that a crash or a failure at any point leaves either the old file or the
// new one: write a temporary file beside it, flush it to disk, then rename it over the target.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace halvik {

// On failure returns false with the reason in `error`, and the target is untouched.
bool ReplaceFileContent(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error);

bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace halvik
