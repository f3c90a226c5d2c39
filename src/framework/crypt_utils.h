#pragma once
// MD5 and CRC32 digests of texts, bytes and files, the file ones also on a worker thread with the answer
// delivered on the main thread. MD5 digests are 32 lower-case hexadecimal characters; CRC32 is the
// common reflected polynomial 0xEDB88320. Nothing in the game calls these.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace halvik {

class CryptUtils {
 public:
  static std::string MD5(std::string_view text);
  static std::string MD5(std::span<const std::uint8_t> bytes);
  // Nothing when the file cannot be read.
  static std::optional<std::string> MD5File(const std::filesystem::path& file);
  // Reads and hashes on a worker; `done` runs on the main thread at the start of a later frame.
  static void MD5FileAsync(const std::filesystem::path& file, std::function<void(std::optional<std::string>)> done);

  static std::uint32_t CRC32(std::string_view text);
  static std::uint32_t CRC32(std::span<const std::uint8_t> bytes);
  static std::optional<std::uint32_t> CRC32File(const std::filesystem::path& file);
  static void CRC32FileAsync(const std::filesystem::path& file, std::function<void(std::optional<std::uint32_t>)> done);
};

}  // namespace halvik
