/*
 * Applies a repeating-key XOR to a byte array or to a whole file. The file variant reads the
 * bytes, runs them through UnCodeFile and hands the result to ReplaceFileContent, so one routine
 * serves both directions.
 */
#include "data/encrypt_tool.h"

#include <string>
#include <string_view>

#include "data/file_write.h"
#include "engine/log.h"

#ifndef HALVIK_GRADE_KEY
#error "HALVIK_GRADE_KEY comes from cmake/content.cmake"
#endif

namespace halvik {

namespace {

constexpr std::string_view kKey = HALVIK_GRADE_KEY;
static_assert(kKey.size() == 15, "the scramble key is five characters of three UTF-8 bytes each");

}  // namespace

std::span<const std::uint8_t> EncryptTool::Key() {
  return {reinterpret_cast<const std::uint8_t*>(kKey.data()), kKey.size()};
}

std::vector<std::uint8_t>& EncryptTool::UnCodeFile(std::vector<std::uint8_t>& bytes) {
  std::span<const std::uint8_t> key = Key();
  // Byte 15 meets key[0] again, byte 16 key[1]. An empty array never enters the loop.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % key.size()];
  return bytes;
}

std::vector<std::uint8_t>& EncryptTool::EncryptFile(std::vector<std::uint8_t>& bytes) { return UnCodeFile(bytes); }

bool EncryptTool::EncryptFile(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // The || chain stops at the first failure, so nothing is written after a failed read.
  if (!ReadFileBytes(path, bytes, error) || !ReplaceFileContent(path, UnCodeFile(bytes), error)) {
    engine::Log::Error("EncryptFile error: " + error);
    return false;
  }
  return true;
}

}  // namespace halvik
