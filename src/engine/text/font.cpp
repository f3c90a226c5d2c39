/*
 * Opens font files with FreeType, pairs each face with a HarfBuzz font and builds the fallback
 * chains that characters are looked up in. One static state holds the FreeType library, the face
 * cache, the fallback path and the default font. Font::LoadFile gets its faces through
 * FontFace::Open, so fonts that name the same file share a face while it is alive. Changing the
 * fallback affects only fonts loaded afterwards, which is why the default font is dropped then.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <map>
#include <utility>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/image/asset_keys.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr const char* kSystemFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FontState {
  FT_Library library = nullptr;
  // Weak, so the cache doesn't keep a face alive; Open replaces an entry that has expired.
  std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> faces;
  std::filesystem::path fallback = kSystemFallback;
  bool fallbackWarned = false;
  std::shared_ptr<Font> defaultFont;
};

FontState& S() {
  static FontState state;
  return state;
}

// A failed start leaves the handle null, so the next call tries again.
FT_Library Library() {
  FontState& s = S();
  if (!s.library && FT_Init_FreeType(&s.library) != 0) {
    Log::Error("FreeType couldn't start; no text will be measured");
    s.library = nullptr;
  }
  return s.library;
}

std::shared_ptr<FontFace> FallbackFace() {
  FontState& s = S();
  if (s.fallback.empty()) return nullptr;
  std::error_code error;
  // With the error code overload, a path that can't be examined counts as missing and doesn't
  // throw.
  if (!std::filesystem::is_regular_file(s.fallback, error)) {
    if (!s.fallbackWarned)
      Log::Warning("The CJK fallback font '" + s.fallback.string() +
                   "' is missing (install fonts-wqy-microhei); Chinese, Japanese and Korean show as boxes");
    s.fallbackWarned = true;
    return nullptr;
  }
  return FontFace::Open(s.fallback, 0);
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::filesystem::path& file, int faceIndex) {
  FontState& s = S();
  // Normalising makes "a/../f.ttf" and "f.ttf" one entry, by spelling alone and without asking the
  // file system.
  auto key = std::make_pair(file.lexically_normal().string(), faceIndex);
  if (auto it = s.faces.find(key); it != s.faces.end())
    if (auto face = it->second.lock()) return face;
  FT_Library library = Library();
  if (!library) return nullptr;
  FT_Face ft = nullptr;
  if (FT_New_Face(library, key.first.c_str(), faceIndex, &ft) != 0) {
    Log::Error("Font '" + key.first + "' couldn't be opened");
    return nullptr;
  }
  std::shared_ptr<FontFace> face(new FontFace());
  face->face_ = ft;
  face->file_ = file;
  face->faceIndex_ = faceIndex;
  face->familyName_ = ft->family_name ? ft->family_name : file.stem().string();
  // A bitmap-only face keeps the default metrics declared in the class.
  if (FT_IS_SCALABLE(ft)) {
    face->unitsPerEm_ = ft->units_per_EM;
    face->ascender_ = ft->ascender;
    face->descender_ = ft->descender;
    // FreeType's height is the distance between baselines. With ascender 900, descender -300 and
    // height 1300 the gap is 1300 - 1200 = 100.
    face->lineGap_ = static_cast<float>(ft->height - (ft->ascender - ft->descender));
    if (face->lineGap_ < 0) face->lineGap_ = 0;
  }
  // The HarfBuzz face takes its own reference to the FreeType face, and the font takes one to the
  // HarfBuzz face, so the local one can be released at once.
  hb_face_t* hbFace = hb_ft_face_create_referenced(ft);
  face->hbFont_ = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  int upem = static_cast<int>(face->unitsPerEm_);
  // A scale equal to the units per em makes shaping results come out in font units.
  hb_font_set_scale(face->hbFont_, upem, upem);
  hb_ot_font_set_funcs(face->hbFont_);
  s.faces[key] = face;
  return face;
}

FontFace::~FontFace() {
  if (hbFont_) hb_font_destroy(hbFont_);
  if (face_) FT_Done_Face(face_);
}

std::uint32_t FontFace::GlyphIndex(char32_t codePoint) const {
  return face_ ? FT_Get_Char_Index(face_, static_cast<FT_ULong>(codePoint)) : 0;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
  auto face = FontFace::Open(file, 0);
  if (!face) return nullptr;
  auto font = std::make_shared<Font>();
  font->name_ = face->familyName();
  font->faces_.push_back(face);
  // Open returns the same pointer for the same file, so this keeps the fallback from being listed
  // twice when it is itself the font loaded.
  if (auto fallback = FallbackFace(); fallback && fallback != face) font->faces_.push_back(fallback);
  font->source_ = PackagedKey(file);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  FontState& s = S();
  // A failure isn't remembered: each later call tries both files again.
  if (!s.defaultFont) {
    auto file = App::PackagedDir() / "fonts" / "DejaVuSans.ttf";
    s.defaultFont = LoadFile(file);
    if (!s.defaultFont) {
      // Without the packaged copy, the system's (fonts-dejavu-core).
      s.defaultFont = LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    if (!s.defaultFont) {
      Log::Error("No default font: text has no size and draws nothing");
      return nullptr;
    }
  }
  return s.defaultFont;
}

std::filesystem::path Font::FallbackFile() { return S().fallback; }

void Font::SetFallbackFile(const std::filesystem::path& file) {
  FontState& s = S();
  s.fallback = file;
  s.fallbackWarned = false;
  s.defaultFont.reset();
}

// Needs at least one face, which LoadFile guarantees.
const FontFace& Font::FaceFor(char32_t codePoint) const {
  for (const auto& face : faces_)
    if (face->HasGlyph(codePoint)) return *face;
  return *faces_.front();
}

// With ascender 900, descender -300, gap 100 and 1000 units per em, size 20 gives 1300 / 1000 * 20
// = 26.
float Font::LineHeight(float size) const {
  const FontFace& face = primary();
  return (face.ascender() - face.descender() + face.lineGap()) / face.unitsPerEm() * size;
}

namespace {
// Initialised for its side effect: the loader is registered during static initialisation.
[[maybe_unused]] const bool kFontLoaderRegistered = [] {
  Assets::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, &Font::LoadFile);
  return true;
}();
}  // namespace

}  // namespace engine
