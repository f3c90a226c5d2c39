/*
 * Parses level documents, reads typed values out of their entries and multiplies a document for
 * several laps. Parse checks only the outer shape, an object with the two arrays; the entries are
 * checked later, when a reader asks for a key. The readers share Member for lookup and Int32Of for
 * integers, and differ in whether they throw, log or fall back. Real is the counterpart for
 * writing and is also used for the shifted positions of lap copies.
 */
#include "world/level_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/log.h"

namespace halvik {

namespace {

// Doubles beyond the float range become infinities rather than undefined conversions.
float ToFloat(double value) {
  // A value such as 1e39 becomes infinity; NaN fails both comparisons and stays NaN through the
  // cast.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Gives a value only for integers that fit 32 bits, so a real such as 5.0 gives nothing. The
// library also counts unsigned numbers as integers, so the unsigned branch comes first and returns
// in both cases; otherwise 18446744073709551615 would become -1 in the signed branch and be
// accepted.
std::optional<int> Int32Of(const LevelJson& value) {
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return static_cast<int>(v);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      return static_cast<int>(v);
  }
  return std::nullopt;
}

// Returns null both for a missing key and for an entry that is not an object. A key holding JSON
// null counts as present. The pointer leads into the entry and must not be kept across changes to
// it.
const LevelJson* Member(const LevelJson& entry, std::string_view key) {
  if (!entry.is_object()) return nullptr;
  auto it = entry.find(key);
  return it == entry.end() ? nullptr : &*it;
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

void CopyIfPresent(const LevelJson& from, LevelJson& to, const char* key) {
  if (const LevelJson* value = Member(from, key)) to[key] = *value;
}

const LevelJson& ArrayOr(const LevelJson& document, const char* key) {
  // The fallback is static because the function returns a reference, which must outlive the call.
  static const LevelJson empty = LevelJson::array();
  const LevelJson* value = Member(document, key);
  return value && value->is_array() ? *value : empty;
}

}  // namespace

std::optional<LevelJson> LevelFile::Parse(std::string_view text, std::string_view source) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested below.
  LevelJson document = LevelJson::parse(text, nullptr, false);
  std::string where(source);
  if (document.is_discarded()) {
    engine::Log::Error("Level '" + where + "' is not JSON");
    return std::nullopt;
  }
  if (!document.is_object()) {
    engine::Log::Error("Level '" + where + "' is not a JSON object");
    return std::nullopt;
  }
  for (const char* key : {"MapSegments", "MapElements"}) {
    const LevelJson* list = Member(document, key);
    if (!list || !list->is_array()) {
      engine::Log::Error("Level '" + where + "' has no array " + Quoted(key));
      return std::nullopt;
    }
  }
  return document;
}

float LevelFile::ReadLenient(const LevelJson& entry, std::string_view key) {
  const LevelJson* value = Member(entry, key);
  if (!value) return 0.0f;
  if (value->is_number_float()) return ToFloat(value->get<double>());
  if (std::optional<int> integer = Int32Of(*value)) return static_cast<float>(*integer);
  engine::Log::Error(std::string(key) + std::string(kLenientComplaint));
  return 0.0f;
}

float LevelFile::ReadReal(const LevelJson& entry, std::string_view key) {
  const LevelJson* value = Member(entry, key);
  if (!value) throw LevelFormatError("the key " + Quoted(key) + " is missing");
  if (!value->is_number_float()) throw LevelFormatError("the key " + Quoted(key) + " is not a real: " + value->dump());
  return ToFloat(value->get<double>());
}

float LevelFile::ReadRealOr(const LevelJson& entry, std::string_view key, float fallback) {
  return Member(entry, key) ? ReadReal(entry, key) : fallback;
}

int LevelFile::ReadInt(const LevelJson& entry, std::string_view key) {
  const LevelJson* value = Member(entry, key);
  if (!value) throw LevelFormatError("the key " + Quoted(key) + " is missing");
  std::optional<int> integer = Int32Of(*value);
  if (!integer) throw LevelFormatError("the key " + Quoted(key) + " is not an integer: " + value->dump());
  return *integer;
}

std::string LevelFile::ReadPath(const LevelJson& entry) {
  const LevelJson* value = Member(entry, "path");
  if (!value) throw LevelFormatError("the key \"path\" is missing");
  if (!value->is_string()) throw LevelFormatError("the key \"path\" is not a string: " + value->dump());
  return value->get<std::string>();
}

std::optional<LevelShadowMap> LevelFile::ReadShadowMap(const LevelJson& document) {
  const LevelJson* block = Member(document, "ShadowMap");
  if (!block) return std::nullopt;
  if (!block->is_object()) throw LevelFormatError("\"ShadowMap\" is not an object");
  LevelShadowMap shadow;
  shadow.path = ReadPath(*block);
  shadow.width = ReadReal(*block, "width");
  shadow.height = ReadReal(*block, "height");
  shadow.offset = ReadReal(*block, "offset");
  return shadow;
}

LevelJson LevelFile::ExpandLaps(const LevelJson& document, int repeat, bool bonusLevel) {
  LevelJson expanded = document;
  // A repeat of 1, 0 or less means a single lap, and the plain copy is returned.
  if (repeat < 2 || !expanded.is_object()) return expanded;
  const LevelJson& segments = ArrayOr(document, "MapSegments");
  const LevelJson& elements = ArrayOr(document, "MapElements");
  float lapOffset = 0.0f;
  // One lap ends where the last listed segment ends, so the list must be in ascending z, as the
  // level writer leaves it. With that segment at posZ 300 and length 100 the offset is 400, and a
  // segment at 100 gets copies at 500 and 900 for a repeat of 3.
  if (!segments.empty()) lapOffset = ReadLenient(segments.back(), "posZ") + ReadLenient(segments.back(), "length");

  if (Member(document, "MapSegments") && document["MapSegments"].is_array()) {
    // The loops read from the untouched document while this array grows, so appending cannot
    // disturb the iteration or copy a copy.
    LevelJson& out = expanded["MapSegments"];
    for (int lap = 1; lap < repeat; ++lap) {
      for (const LevelJson& segment : segments) {
        // Copies carry just the keys named here; other keys of a segment stay in the first lap.
        // posZ is written even when the original has none, since it then reads 0 plus the offset.
        LevelJson copy = LevelJson::object();
        CopyIfPresent(segment, copy, "path");
        copy["posZ"] = Real(ReadLenient(segment, "posZ") + static_cast<float>(lap) * lapOffset);
        for (const char* key : {"posX", "posY", "length"}) CopyIfPresent(segment, copy, key);
        out.push_back(std::move(copy));
      }
    }
  }
  // A bonus level leaves here with its segments repeated but its elements listed once.
  if (bonusLevel || !Member(document, "MapElements") || !document["MapElements"].is_array()) return expanded;

  LevelJson& out = expanded["MapElements"];
  for (int lap = 1; lap < repeat; ++lap) {
    for (const LevelJson& element : elements) {
      LevelJson copy = LevelJson::object();
      if (const LevelJson* path = Member(element, "path")) {
        if (path->is_string()) {
          std::string text = path->get<std::string>();
          constexpr std::string_view from = "accelerator02", to = "accelerator03";
          // The search resumes behind the inserted text, so every occurrence in the path is
          // replaced and none is scanned twice.
          for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
          copy["path"] = text;
        } else {
          copy["path"] = *path;
        }
      }
      // Real stores a floating-point number, which the strict reader of "pz" in MapUnit::Serialize
      // requires.
      copy["pz"] = Real(ReadLenient(element, "pz") + static_cast<float>(lap) * lapOffset);
      for (const char* key : {"px", "py", "ry", "rx", "rz", "sy", "sx", "sz"}) CopyIfPresent(element, copy, key);
      out.push_back(std::move(copy));
    }
  }
  // One finish line remains: the last one, at the end of the last lap.
  bool keptOne = false;
  // Walking backwards keeps the last terminal in list order, and an erase shifts only entries
  // already visited. With terminals at 4, 9 and 14, entry 14 stays, then 9 and 4 are removed.
  for (std::size_t i = out.size(); i-- > 0;) {
    const LevelJson* path = Member(out[i], "path");
    if (!path || !path->is_string() || path->get_ref<const std::string&>().find("terminal") == std::string::npos)
      continue;
    if (!keptOne) {
      keptOne = true;
      continue;
    }
    out.erase(i);
  }
  return expanded;
}

LevelJson LevelFile::Real(float value) {
  // Infinity and NaN have no JSON number form, so they skip the text conversion.
  if (!std::isfinite(value)) return LevelJson(static_cast<double>(value));
  // The double nearest the float's shortest decimal text prints as that text.
  char text[32];
  // Widening 0.1f directly would print 0.10000000149011612; going through the text "0.1" prints
  // 0.1. The shortest text of a float is far below 32 characters, which leaves room for the
  // terminator.
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return LevelJson(static_cast<double>(value));
  *end = '\0';
  return LevelJson(std::strtod(text, nullptr));
}

float LevelFile::Round3(float value) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::nearbyint(value * 1000.0f) / 1000.0f;
}

}  // namespace halvik
