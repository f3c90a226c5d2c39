#pragma once
// The scramble of the data tools' binary files: every byte XOR-ed with a repeating 15-byte key, the
// UTF-8 encoding of a five-character text. It is its own inverse. It only keeps the data from being read
// at a glance; it is obfuscation, not protection.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace halvik {

class EncryptTool {
 public:
  // The build setting HALVIK_GRADE_KEY (cmake/content.cmake), shared by the writer and the reader.
  static std::span<const std::uint8_t> Key();

  // Scrambles the file in place, replacing it only once the scrambled copy is fully written. Any failure
  // logs "EncryptFile error: " and its reason and leaves the file as it was.
  static bool EncryptFile(const std::filesystem::path& path);
  // Scrambles the bytes in place and returns the same array.
  static std::vector<std::uint8_t>& UnCodeFile(std::vector<std::uint8_t>& bytes);
  static std::vector<std::uint8_t>& EncryptFile(std::vector<std::uint8_t>& bytes);
};

}  // namespace halvik
