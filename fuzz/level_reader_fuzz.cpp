// Arbitrary bytes as a level document: parsed, expanded for laps in both level kinds, and every field of
// every segment and element read by its rule. Only LevelFormatError may escape a strict reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log.h"
#include "world/level_file.h"

namespace halvik {

namespace {

void ReadEntries(const LevelJson& document) {
  for (const LevelJson& segment : document["MapSegments"])
    for (const char* key : {"posX", "posY", "posZ", "length"}) LevelFile::ReadLenient(segment, key);
  for (const LevelJson& element : document["MapElements"]) {
    try {
      LevelFile::ReadPath(element);
      LevelFile::ReadReal(element, "px");
      LevelFile::ReadRealOr(element, "py", 0.0f);
      LevelFile::ReadReal(element, "pz");
      for (const char* key : {"sx", "sy", "sz"}) LevelFile::ReadRealOr(element, key, 1.0f);
      for (const char* key : {"rx", "ry", "rz"}) LevelFile::ReadInt(element, key);
    } catch (const LevelFormatError&) {
    }
  }
}

}  // namespace

}  // namespace halvik

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvik;
  static const bool quiet = (engine::Log::SetPrintEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<LevelJson> document = LevelFile::Parse(text, "fuzz");
  if (!document) return 0;
  try {
    LevelFile::ReadShadowMap(*document);
  } catch (const LevelFormatError&) {
  }
  ReadEntries(*document);
  ReadEntries(LevelFile::ExpandLaps(*document, 3, false));
  ReadEntries(LevelFile::ExpandLaps(*document, 2, true));
  for (const LevelJson& segment : document->at("MapSegments"))
    LevelFile::Real(LevelFile::Round3(LevelFile::ReadLenient(segment, "posZ"))).dump();
  return 0;
}
