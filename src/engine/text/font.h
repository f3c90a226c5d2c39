#pragma once
// Fonts. A FontFace is one face of a font file, opened once with FreeType and given a HarfBuzz font for
// shaping; faces are cached by file and index for the process. A Font is a chain of faces: its own, then
// the CJK fallback, and each character is drawn by the first face that has it. Shaping works in font
// units, so one face serves every size.
//
// The main font is DejaVu Sans, packaged as assets/fonts/DejaVuSans.ttf (Latin, Cyrillic, Arabic). The
// fallback for Chinese, Japanese and Korean is WenQuanYi Micro Hei, read from the system
// (/usr/share/fonts/truetype/wqy/wqy-microhei.ttc, package fonts-wqy-microhei) and not packaged.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

class FontFace {
 public:
  // Null (logged) when the file can't be opened as a font.
  static std::shared_ptr<FontFace> Open(const std::filesystem::path& file, int faceIndex = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // 0 when the face has no glyph for the character.
  std::uint32_t GlyphIndex(char32_t codePoint) const;
  bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

  // Vertical metrics in font units; descender is negative.
  float unitsPerEm() const { return unitsPerEm_; }
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineGap() const { return lineGap_; }
  const std::string& familyName() const { return familyName_; }
  const std::filesystem::path& file() const { return file_; }
  int faceIndex() const { return faceIndex_; }

  // For the renderer and the shaper: the FreeType face and the HarfBuzz font (scaled to font units).
  FT_FaceRec_* ftFace() const { return face_; }
  hb_font_t* hbFont() const { return hbFont_; }

 private:
  FontFace() = default;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* hbFont_ = nullptr;
  float unitsPerEm_ = 1000, ascender_ = 800, descender_ = -200, lineGap_ = 0;
  std::string familyName_;
  std::filesystem::path file_;
  int faceIndex_ = 0;
};

class Font {
 public:
  // DejaVu Sans with the CJK fallback; shared.
  static std::shared_ptr<Font> Default();
  // A font file (.ttf, .otf, .ttc) followed by the CJK fallback; null (logged) when unreadable.
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);
  // Where the fallback face is read from (tests may point it elsewhere, "" turns it off).
  static std::filesystem::path FallbackFile();
  static void SetFallbackFile(const std::filesystem::path& file);

  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }
  const FontFace& primary() const { return *faces_.front(); }
  // The first face with a glyph for the character; the primary face (its missing-glyph box) otherwise.
  const FontFace& FaceFor(char32_t codePoint) const;

  // Line height of the primary face at a size: ascender - descender + line gap, scaled.
  float LineHeight(float size) const;

  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

 private:
  std::string name_;
  std::vector<std::shared_ptr<FontFace>> faces_;
  std::string source_;
};

}  // namespace engine
