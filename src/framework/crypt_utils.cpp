/*
 * Computes MD5 digests as 32 lowercase hex digits and CRC-32 checksums, over text, bytes or files.
 * The file forms read the whole file into memory and pass it to the byte forms; a file that cannot
 * be read gives nullopt, not the digest of nothing. The async forms run the same blocking function
 * on a detached thread and post the result to the main thread, where the callback runs.
 */
#include "framework/crypt_utils.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace halvik {

namespace {

// Update may be called repeatedly with pieces of any size, but one object gives one digest:
// HexDigest pads the data and changes the state for good.
class Md5 {
 public:
  void Update(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      buffer_[used_++] = data[i];
      if (used_ == 64) {
        Block(buffer_.data());
        used_ = 0;
      }
    }
    length_ += size;
  }

  std::string HexDigest() {
    // Taken before padding, because Update also counts the padding bytes in length_.
    std::uint64_t bits = length_ * 8;
    const std::uint8_t one = 0x80, nothing = 0;
    // Pads to 56 bytes of a block, leaving 8 for the length. A 3-byte message gets 0x80 and 52
    // zeros and fits one block; a 60-byte one has no room left, so its zeros run on into a second
    // block.
    Update(&one, 1);
    while (used_ != 56) Update(&nothing, 1);
    std::uint8_t tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Update(tail, 8);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint32_t word : state_)
      for (int i = 0; i < 4; ++i) {
        // Each word is written lowest byte first: 0x67452301 would print as 01234567.
        auto byte = static_cast<std::uint8_t>(word >> (8 * i));
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    return out;
  }

 private:
  // Needs c from 1 to 31, as a shift by 32 is undefined; the table below stays within 4 to 23.
  static std::uint32_t Rotate(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

  void Block(const std::uint8_t* block) {
    static constexpr std::array<int, 64> kShift{7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    // Entry i is the whole part of |sin(i + 1)| times 2^32, with the angle in radians; the first
    // is 0xd76aa478. It is built once, and the language makes that initialisation thread-safe,
    // which matters because workers hash too.
    static const std::array<std::uint32_t, 64> kSine = [] {
      std::array<std::uint32_t, 64> table{};
      for (int i = 0; i < 64; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(std::fabs(std::sin(i + 1.0)) * 4294967296.0);
      return table;
    }();
    // Words are assembled byte by byte, so the result does not depend on the machine's byte order.
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
      m[i] = static_cast<std::uint32_t>(block[i * 4]) | (static_cast<std::uint32_t>(block[i * 4 + 1]) << 8) |
             (static_cast<std::uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<std::uint32_t>(block[i * 4 + 3]) << 24);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      // Picks the message word. Each group of 16 rounds uses all 16 words once, in its own order:
      // round 16 takes word 81 % 16 = 1, round 17 word 6.
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      std::uint32_t next = d;
      d = c;
      c = b;
      b = b + Rotate(a + f + kSine[static_cast<std::size_t>(i)] + m[g], kShift[static_cast<std::size_t>(i)]);
      a = next;
    }
    // Added to the old state, not stored over it, which chains each block to those before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
  }

  std::array<std::uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

// Works a byte at a time through a table for the reflected polynomial. Inverting at both ends lets
// an earlier result be passed in as crc to continue it; a fresh run starts at 0, and empty input
// returns 0. The text 123456789 gives 0xCBF43926.
std::uint32_t Crc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Tells a read error from the normal end of the file; an empty file gives an empty vector, not
  // nullopt.
  if (in.bad()) return std::nullopt;
  return bytes;
}

template <class R>
void OnWorker(std::function<R()> work, std::function<void(R)> done) {
  // Nothing joins the thread, so the work and the callback are moved into it and must own what
  // they use.
  std::thread([work = std::move(work), done = std::move(done)]() mutable {
    R result = work();
    engine::MainThread::Post([done = std::move(done), result = std::move(result)]() mutable {
      if (done) done(std::move(result));
    });
  }).detach();
}

}  // namespace

std::string CryptUtils::MD5(std::string_view text) {
  Md5 md5;
  md5.Update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return md5.HexDigest();
}

std::string CryptUtils::MD5(std::span<const std::uint8_t> bytes) {
  Md5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.HexDigest();
}

std::optional<std::string> CryptUtils::MD5File(const std::filesystem::path& file) {
  auto bytes = ReadAll(file);
  if (!bytes) return std::nullopt;
  return MD5(*bytes);
}

void CryptUtils::MD5FileAsync(const std::filesystem::path& file, std::function<void(std::optional<std::string>)> done) {
  // The path is captured by value, since the caller's reference may be gone before the worker
  // reads it.
  OnWorker<std::optional<std::string>>([file] { return MD5File(file); }, std::move(done));
}

std::uint32_t CryptUtils::CRC32(std::string_view text) {
  return Crc(0, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::uint32_t CryptUtils::CRC32(std::span<const std::uint8_t> bytes) { return Crc(0, bytes.data(), bytes.size()); }

std::optional<std::uint32_t> CryptUtils::CRC32File(const std::filesystem::path& file) {
  auto bytes = ReadAll(file);
  if (!bytes) return std::nullopt;
  return CRC32(*bytes);
}

void CryptUtils::CRC32FileAsync(const std::filesystem::path& file,
                                std::function<void(std::optional<std::uint32_t>)> done) {
  OnWorker<std::optional<std::uint32_t>>([file] { return CRC32File(file); }, std::move(done));
}

}  // namespace halvik
