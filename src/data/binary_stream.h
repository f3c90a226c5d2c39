#pragma once
// Little-endian fields for the data tools' binary files. The reader checks every bound and throws
// BinaryFormatError on data that ends early or holds impossible counts.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvik {

// Specialised by every type that is stored in a binary data file (data/binary_tools.h).
template <class T>
struct BinaryCodec;

struct BinaryFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class BinaryWriter {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Little(value, 2); }
  void U32(std::uint32_t value) { Little(value, 4); }
  void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
  void F32(float value) { Little(std::bit_cast<std::uint32_t>(value), 4); }
  void Bytes(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  void Little(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Little(2)); }
  std::uint32_t U32() { return Little(4); }
  std::int32_t I32() { return static_cast<std::int32_t>(Little(4)); }
  float F32() { return std::bit_cast<float>(Little(4)); }
  std::string_view Bytes(std::size_t count) {
    Need(count);
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), count);
    at_ += count;
    return text;
  }
  // A count of items that take at least `minItemSize` bytes each: more than the data can hold is an error.
  std::uint32_t Count(std::size_t minItemSize) {
    std::uint32_t count = U32();
    if (minItemSize > 0 && count > Remaining() / minItemSize) throw BinaryFormatError("count beyond the data");
    return count;
  }

  std::size_t Remaining() const { return bytes_.size() - at_; }

 private:
  void Need(std::size_t count) const {
    if (count > Remaining()) throw BinaryFormatError("data ends early");
  }
  std::uint32_t Little(int count) {
    Need(static_cast<std::size_t>(count));
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += static_cast<std::size_t>(count);
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace halvik
