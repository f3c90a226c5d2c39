// Arbitrary bytes through the text paths, the leading byte picking the reader:
//   0  rich text: the styled runs, the stripped text and every tag
//   1  composite formatting: the composite, a NUL, then a format string for one number of each kind
//   2  UTF-8: decoding, counting, cutting and re-encoding
//   3  the right-to-left helper
//   4  big numbers: parsing, arithmetic and the text written back
// A malformed text may only raise the reader's own error (FormatError, std::invalid_argument for a number).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/text/bidi.h"
#include "engine/text/format.h"
#include "engine/text/rich_text.h"
#include "engine/text/utf8.h"
#include "framework/mega_number.h"

namespace halvik {

namespace {

void RichText(std::string_view text) {
  engine::ParseRichText(text, engine::TextStyle{}, true);
  engine::ParseRichText(text, engine::TextStyle{}, false);
  engine::StripRichText(text);
  for (std::size_t offset = text.find('<'); offset != std::string_view::npos; offset = text.find('<', offset + 1)) {
    engine::RichTag tag;
    engine::ParseRichTag(text, offset, tag);
  }
}

void Formatting(std::string_view input) {
  auto nul = input.find('\0');
  std::string_view composite = input.substr(0, nul);
  std::string_view format = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  try {
    engine::Format(composite, 42, -1.5, "text", 0.1f, true, 'c', static_cast<std::uint64_t>(1) << 63);
  } catch (const engine::FormatError&) {
  }
  // The number's bits come from the format's own bytes, so that odd values meet odd formats.
  std::uint64_t bits = 0;
  if (!format.empty()) std::memcpy(&bits, format.data(), std::min(format.size(), sizeof bits));
  double asDouble = 0;
  float asFloat = 0;
  std::memcpy(&asDouble, &bits, sizeof asDouble);
  std::memcpy(&asFloat, &bits, sizeof asFloat);
  for (const engine::FormatArg& arg :
       {engine::FormatArg(asDouble), engine::FormatArg(asFloat), engine::FormatArg(static_cast<std::int64_t>(bits)),
        engine::FormatArg(static_cast<std::uint16_t>(bits)), engine::FormatArg(std::string_view(format))}) {
    try {
      engine::ToString(arg, format);
    } catch (const engine::FormatError&) {
    }
  }
  engine::ToString(asDouble);
  engine::ToString(asFloat);
}

void Utf8(std::string_view text) {
  std::u32string decoded = engine::utf8::Decode(text);
  std::string encoded = engine::utf8::Encode(decoded);
  // Decoding is total: what it gives back encodes and decodes to itself.
  if (engine::utf8::Decode(encoded) != decoded) std::abort();
  if (engine::utf8::Length(text) != decoded.size()) std::abort();
  for (std::size_t offset = 0; offset < text.size();) engine::utf8::Next(text, offset);
  engine::utf8::Prefix(text, decoded.size() / 2);
  std::string shrinking(text);
  for (int i = 0; i < 4 && !shrinking.empty(); ++i) engine::utf8::PopBack(shrinking);
}

void BigNumber(std::string_view text) {
  halvik::MegaNumber number;
  try {
    number = halvik::MegaNumber::Parse(text);
  } catch (const std::invalid_argument&) {
    return;
  } catch (const std::out_of_range&) {
    return;
  }
  // What a number writes, it reads back.
  if (!(halvik::MegaNumber::Parse(number.ToString()) == number)) std::abort();
  number.floatValue();
  (number + number).ToString();
  (number - halvik::MegaNumber(1.0f, 0)).ToString();
  (number * 3.5).ToString();
  (number / 7.0).ToString();
}

}  // namespace

}  // namespace halvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: RichText(input); break;
    case 1: Formatting(input); break;
    case 2: Utf8(input); break;
    case 3:
      engine::LogicalToVisual(input);
      engine::HasRightToLeft(input);
      break;
    case 4: BigNumber(input); break;
  }
  return 0;
}
