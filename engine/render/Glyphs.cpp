/*
 * Turns characters into coverage bitmaps and text measures through FreeType, opening fonts on
 * first use. The availability check opens the CJK font; faceFor then adds a face per font file and
 * hands out its index, which glyph, extent and advance take. Rendered glyphs are cached by face,
 * character, size and outline. setFontFile drops faces, library and cache, so indices and glyph
 * pointers obtained earlier no longer hold.
 */
#include "engine/render/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cctype>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {
constexpr std::size_t kCachedGlyphs = 4096;
// FreeType takes sizes in 1/64 pixel: 12.5 pixels become 800.
long to26(double pixels) { return std::lround(pixels * 64); }

bool namesAFile(std::string_view font) {
    constexpr std::string_view ext = ".ttf";
    // The bare extension is no file name. Letter case does not matter below, so A.TTF passes.
    if (font.size() <= ext.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(font[font.size() - ext.size() + i])) != ext[i]) return false;
    return true;
}
}  // namespace

struct Glyphs::Library {
    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    ~Library() {
        if (stroker) FT_Stroker_Done(stroker);
        if (library) FT_Done_FreeType(library);
    }
};

struct Glyphs::Face {
    FT_Face face = nullptr;
    std::string file;
    long size26 = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

Glyphs& Glyphs::shared() { return sharedInstance<Glyphs>(); }

// Defined here, where Library and Face are complete types, because the unique_ptr members need
// that to destroy them.
Glyphs::Glyphs() = default;
Glyphs::~Glyphs() = default;

void Glyphs::setFontFile(std::string path) {
    wanted_ = std::move(path);
    // Faces go before the library: FT_Done_FreeType also releases faces still open, and ~Face
    // would then release them a second time.
    faces_.clear();
    library_.reset();
    byFile_.clear();
    cache_.clear();
    tried_ = false;
}

const std::string& Glyphs::fontFile() {
    static const std::string none;
    if (!tried_) {
        // Set before opening, so a failure is tried and logged once until setFontFile resets the
        // flag.
        tried_ = true;
        open();
    }
    return faces_.empty() ? none : faces_.front()->file;
}

bool Glyphs::open() {
    auto library = std::make_unique<Library>();
    if (FT_Init_FreeType(&library->library) != 0 || FT_Stroker_New(library->library, &library->stroker) != 0) {
        log("font: FreeType did not start; texts draw as boxes");
        return false;
    }
    std::vector<std::string> files;
    if (!wanted_.empty())
        files.push_back(wanted_);
    else
        files.assign(std::begin(kFontFiles), std::end(kFontFiles));
    for (const std::string& f : files) {
        auto face = std::make_unique<Face>();
        if (FT_New_Face(library->library, f.c_str(), 0, &face->face) != 0) continue;
        face->file = f;
        // Library and first face are stored together and only on success, so a non-empty faces_
        // implies a library_.
        library_ = std::move(library);
        faces_.push_back(std::move(face));
        return true;
    }
    log("font: %s not found (Debian package fonts-wqy-microhei); texts draw as boxes", files.front().c_str());
    return false;
}

int Glyphs::faceFor(std::string_view font) {
    if (!namesAFile(font) || !available()) return kCjkFace;
    std::string file = FileUtils::shared().fullPathForFilename(font);
    if (file.empty()) {
        if (loggedMissing_.emplace(font).second)
            log("font: %.*s not found; drawn with %s", static_cast<int>(font.size()), font.data(), fontFile().c_str());
        return kCjkFace;
    }
    // Keyed by the resolved path, so two names for one file share a face. An unreadable file is
    // entered with the CJK index and is neither opened nor logged again.
    if (auto it = byFile_.find(file); it != byFile_.end()) return it->second;
    auto face = std::make_unique<Face>();
    int index = kCjkFace;
    if (FT_New_Face(library_->library, file.c_str(), 0, &face->face) == 0) {
        face->file = file;
        index = static_cast<int>(faces_.size());
        faces_.push_back(std::move(face));
    } else {
        log("font: %s not readable; drawn with %s", file.c_str(), fontFile().c_str());
    }
    byFile_.emplace(std::move(file), index);
    return index;
}

const std::string& Glyphs::faceFile(int face) {
    static const std::string none;
    Face* f = faceAt(face);
    return f ? f->file : none;
}

Glyphs::Face* Glyphs::faceAt(int face) {
    if (!available() || face < 0 || static_cast<std::size_t>(face) >= faces_.size()) return nullptr;
    return faces_[static_cast<std::size_t>(face)].get();
}

Glyphs::Face* Glyphs::sized(int face, long size26) {
    Face* f = faceAt(face);
    if (!f) return nullptr;
    if (size26 == f->size26) return f;
    // At 72 dpi a point equals a pixel, so size26 is the pixel size in 1/64. A face holds one size
    // at a time, and f->size26 remembers it to avoid setting it again.
    if (size26 <= 0 || FT_Set_Char_Size(f->face, 0, size26, 72, 72) != 0) return nullptr;
    f->size26 = size26;
    return f;
}

bool Glyphs::covers(std::string_view text) {
    Face* f = faceAt(kCjkFace);
    if (!f) return false;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        i += c.length;
        // A line end needs no glyph, so it must not count as uncovered.
        if (c.codePoint == '\n') continue;
        if (FT_Get_Char_Index(f->face, c.codePoint) == 0) return false;
    }
    return true;
}

const Glyphs::Glyph* Glyphs::glyph(char32_t c, double pixelSize, double outline, int face) {
    Face* named = faceAt(face);
    if (!named) return nullptr;
    // Swapping the face before the key is built lets different fonts share one cache entry for a
    // character taken from the CJK font.
    if (face != kCjkFace && FT_Get_Char_Index(named->face, c) == 0) face = kCjkFace;
    const long size26 = to26(pixelSize), ring26 = outline > 0 ? to26(outline) : 0;
    auto key = std::make_tuple(face, c, size26, ring26);
    if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
    Face* sizedFace = sized(face, size26);
    if (!sizedFace) return nullptr;
    FT_Face f = sizedFace->face;
    if (FT_Load_Char(f, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(f->glyph, &g) != 0) return nullptr;
    if (ring26 > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker_Set(library_->stroker, ring26, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&g, library_->stroker, false, true);
    }
    // On success g becomes the bitmap glyph and the outline is freed; on failure g is still the
    // outline and has to be released here.
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(g);
        return nullptr;
    }
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
    Glyph out;
    out.left = bg->left;
    out.top = bg->top;
    out.width = static_cast<int>(bg->bitmap.width);
    out.height = static_cast<int>(bg->bitmap.rows);
    // Taken from the glyph slot, which the stroker does not touch, so an outlined glyph advances
    // like the plain one.
    out.advance = f->glyph->advance.x / 64.0;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows in FreeType's buffer lie pitch bytes apart, which can exceed the width; the copy
        // packs them tightly.
        const unsigned char* row = bg->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bg->bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    FT_Done_Glyph(g);
    // A full cache is emptied whole, which ends the pointers returned earlier. Inserting alone
    // leaves them valid, as map nodes do not move.
    if (cache_.size() >= kCachedGlyphs) cache_.clear();
    return &cache_.emplace(key, std::move(out)).first->second;
}

Glyphs::Extent Glyphs::extent(double pixelSize, int face) {
    Face* f = sized(face, to26(pixelSize));
    if (!f) return {pixelSize * 0.8, pixelSize * 0.2};
    const FT_Size_Metrics& m = f->face->size->metrics;
    // FreeType gives the descender as negative below the baseline, hence the sign.
    return {m.ascender / 64.0, -m.descender / 64.0};
}

double Glyphs::advance(std::string_view text, double pixelSize, int face) {
    double sum = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        i += c.length;
        const Glyph* g = glyph(c.codePoint, pixelSize, 0, face);
        // Without a glyph, ASCII counts half the size and the rest the full size: "Hi中" at 20
        // pixels gives 10 + 10 + 20 = 40.
        sum += g ? g->advance : pixelSize * (c.codePoint < 0x80 ? 0.5 : 1.0);
    }
    return sum;
}

}  // namespace eng
