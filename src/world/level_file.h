#pragma once
// Reading and writing level documents: one JSON object with "MapSegments" (track segments in order),
// "MapElements" (the map elements) and optionally "ShadowMap". Keys keep their order, so a written
// document lists them as the writer put them.
//
// Numbers are told apart by their text: one with ".", "e" or "E" is a real, any other an integer. Three
// reading rules:
//   lenient  (segment numbers, and "pz" of lap copies): missing reads 0; a 32-bit integer or a real is
//            taken; anything else reads 0 and logs the key with its complaint;
//   strict real    ("px", "py", "pz", "sx", "sy", "sz", the shadow-map numbers): must be a real;
//   strict integer ("rx", "ry", "rz"): must be an integer.
// A strict reader throws LevelFormatError, which stops the build at that element.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvik {

using LevelJson = nlohmann::ordered_json;

class LevelFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LevelShadowMap {
  std::string path;
  float width = 0;
  float height = 0;
  float offset = 0;
};

class LevelFile {
 public:
  // The complaint logged after the key by the lenient reader.
  static constexpr std::string_view kLenientComplaint = "这个Key有问题，既不是Int也不是Double";

  // Parses a document; logs and returns nothing when the text is not JSON, not an object, or lacks one
  // of the two arrays.
  static std::optional<LevelJson> Parse(std::string_view text, std::string_view source);

  static float ReadLenient(const LevelJson& entry, std::string_view key);
  static float ReadReal(const LevelJson& entry, std::string_view key);
  // A missing key reads `fallback`; a present one must be a real.
  static float ReadRealOr(const LevelJson& entry, std::string_view key, float fallback);
  static int ReadInt(const LevelJson& entry, std::string_view key);
  static std::string ReadPath(const LevelJson& entry);

  // The "ShadowMap" block, or nothing when there is none; throws when one of its numbers is not a real.
  static std::optional<LevelShadowMap> ReadShadowMap(const LevelJson& document);

  // The document expanded for `repeat` laps (a copy; the argument is left as it was). Segments repeat
  // behind the last one; on levels that are not bonus levels the elements repeat too, "accelerator02"
  // becoming "accelerator03" in the copies, and only the last terminal is kept.
  static LevelJson ExpandLaps(const LevelJson& document, int repeat, bool bonusLevel);

  // Writer helpers. A real is written as the shortest text that reads back as the same float, with
  // ".0" on an integral value; Round3 rounds to thousandths in single precision, halves to even.
  static LevelJson Real(float value);
  static float Round3(float value);
  static LevelJson Int(int value) { return LevelJson(value); }
};

}  // namespace halvik
