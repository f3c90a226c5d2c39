# Text to coverage masks through the system's FreeType library (ctypes), so the generator needs no
# Python package beyond the standard library. Only the fields the rasteriser reads are declared.
import ctypes
import ctypes.util

_ft = ctypes.CDLL(ctypes.util.find_library("freetype") or "libfreetype.so.6")

FT_LOAD_RENDER = 1 << 2


class _Vector(ctypes.Structure):
    _fields_ = [("x", ctypes.c_long), ("y", ctypes.c_long)]


class _BBox(ctypes.Structure):
    _fields_ = [("xMin", ctypes.c_long), ("yMin", ctypes.c_long), ("xMax", ctypes.c_long), ("yMax", ctypes.c_long)]


class _Generic(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("finalizer", ctypes.c_void_p)]


class _Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte), ("palette", ctypes.c_void_p)]


class _Metrics(ctypes.Structure):
    _fields_ = [(n, ctypes.c_long) for n in ("width", "height", "horiBearingX", "horiBearingY", "horiAdvance",
                                             "vertBearingX", "vertBearingY", "vertAdvance")]


class _GlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p),
                ("glyph_index", ctypes.c_uint), ("generic", _Generic), ("metrics", _Metrics),
                ("linearHoriAdvance", ctypes.c_long), ("linearVertAdvance", ctypes.c_long),
                ("advance", _Vector), ("format", ctypes.c_uint), ("bitmap", _Bitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class _Face(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long),
                ("style_flags", ctypes.c_long), ("num_glyphs", ctypes.c_long),
                ("family_name", ctypes.c_char_p), ("style_name", ctypes.c_char_p),
                ("num_fixed_sizes", ctypes.c_int), ("available_sizes", ctypes.c_void_p),
                ("num_charmaps", ctypes.c_int), ("charmaps", ctypes.c_void_p), ("generic", _Generic),
                ("bbox", _BBox), ("units_per_EM", ctypes.c_ushort), ("ascender", ctypes.c_short),
                ("descender", ctypes.c_short), ("height", ctypes.c_short),
                ("max_advance_width", ctypes.c_short), ("max_advance_height", ctypes.c_short),
                ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(_GlyphSlot))]


_library = ctypes.c_void_p()
if _ft.FT_Init_FreeType(ctypes.byref(_library)):
    raise RuntimeError("FreeType did not start")
_faces = {}


def _face(path):
    if path not in _faces:
        face = ctypes.POINTER(_Face)()
        if _ft.FT_New_Face(_library, path.encode(), 0, ctypes.byref(face)):
            raise RuntimeError("cannot open " + path)
        _faces[path] = face
    return _faces[path]


def render(text, path, pixels):
    """Returns (width, height, coverage list) of `text` set on one line at `pixels` high."""
    face = _face(path)
    _ft.FT_Set_Pixel_Sizes(face, 0, pixels)
    glyphs = []
    pen = 0
    top = bottom = 0
    for ch in text:
        if _ft.FT_Load_Char(face, ord(ch), FT_LOAD_RENDER):
            continue
        slot = face.contents.glyph.contents
        bm = slot.bitmap
        rows = [[bm.buffer[r * bm.pitch + c] for c in range(bm.width)] for r in range(bm.rows)]
        glyphs.append((pen + slot.bitmap_left, slot.bitmap_top, rows))
        top = max(top, slot.bitmap_top)
        bottom = min(bottom, slot.bitmap_top - bm.rows)
        pen += slot.advance.x >> 6
    width, height = max(pen, 1), max(top - bottom, 1)
    cover = [0] * (width * height)
    for x0, bearing, rows in glyphs:
        for r, row in enumerate(rows):
            y = top - bearing + r
            for c, value in enumerate(row):
                x = x0 + c
                if 0 <= x < width and 0 <= y < height:
                    cover[y * width + x] = max(cover[y * width + x], value)
    return width, height, cover
