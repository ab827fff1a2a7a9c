// Fonts: the face name is resolved with fontconfig (family, weight, slant) and
// the face is opened and sized with FreeType, once per request while the face
// is cached.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <string>

#include "gdi/gdi_objects.h"
#include "gdi/sized_face.h"
#include "testhooks/testhooks.h"

namespace gdi {
namespace {

// The character height a font of height 0 gets.
constexpr int kDefaultPixelHeight = 12;

FT_Library FreeType() {
    static FT_Library library = [] {
        FT_Library opened = nullptr;
        if (FT_Init_FreeType(&opened) != 0) opened = nullptr;
        return opened;
    }();
    return library;
}

struct FaceFile {
    std::string path;
    int index = 0;
};

bool ResolveFace(const char* faceName, int weight, bool italic, FaceFile* file) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (faceName && faceName[0])
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    FcChar8* path = nullptr;
    int index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        file->path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file->index = index;
    }
    FcPatternDestroy(match);
    return found;
}

// The em size in pixels for a GDI height: a negative height is the character
// height itself; a positive one is the whole cell (ascent plus descent).
FT_UInt PixelHeight(FT_Face face, int height, const TT_OS2* os2) {
    if (height < 0) return static_cast<FT_UInt>(-static_cast<long>(height));
    if (height == 0) return kDefaultPixelHeight;
    long cellUnits = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    if (cellUnits <= 0) return static_cast<FT_UInt>(height);
    long em = std::lround(static_cast<double>(height) * face->units_per_EM / cellUnits);
    return static_cast<FT_UInt>(em > 0 ? em : 1);
}

// The character cell as GDI sizes it: the font's Windows ascent and descent
// scaled to the em size, each rounded up to whole pixels.
void CellMetrics(FT_Face face, const TT_OS2* os2, FT_UInt pixels, int* ascent, int* descent) {
    double scale = static_cast<double>(pixels) / face->units_per_EM;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = static_cast<int>(std::ceil(os2->usWinAscent * scale));
        *descent = static_cast<int>(std::ceil(os2->usWinDescent * scale));
    } else {
        *ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        *descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    }
}

}  // namespace

std::unique_ptr<SizedFace> OpenSizedFaceLocked(const char* faceName, int height, int weight, bool italic) {
    FT_Library library = FreeType();
    if (!library || !FcInit()) return nullptr;
    FaceFile file;
    if (!ResolveFace(faceName, weight, italic, &file)) return nullptr;

    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    FT_UInt pixels = PixelHeight(face, height, os2);
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    int ascent = 0;
    int descent = 0;
    CellMetrics(face, os2, pixels, &ascent, &descent);
    return std::make_unique<SizedFace>(face, ascent, descent);
}

Font* StockFont() {
    static Font* const font = [] {
        std::shared_ptr<SizedFace> face = SharedSizedFace("sans-serif", 0, FW_NORMAL, false);
        if (!face) return static_cast<Font*>(nullptr);
        auto* stock = new Font;
        stock->face = std::move(face);
        stock->stock = true;
        RegisterObject(stock, ObjectKind::Font);
        return stock;
    }();
    return font;
}

}  // namespace gdi

// Width, escapement, orientation, the character set and the precision and
// quality hints do not change the face this layer chooses; underline and
// strike-out are not drawn.
HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, LPCSTR faceName) {
    if (testhooks::ShouldFail(testhooks::Fault::CreateFont)) return nullptr;
    std::shared_ptr<gdi::SizedFace> face = gdi::SharedSizedFace(faceName, height, weight, italic != 0);
    if (!face) return nullptr;
    auto* font = new gdi::Font;
    font->face = std::move(face);
    gdi::RegisterObject(font, gdi::ObjectKind::Font);
    return font;
}
