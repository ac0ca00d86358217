#include "engine/render/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/text/Utf8.h"

namespace eng {

namespace {
constexpr std::size_t kCachedGlyphs = 4096;
long to26(double pixels) { return std::lround(pixels * 64); }
}  // namespace

struct Glyphs::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    ~Face() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Glyphs& Glyphs::shared() { return sharedInstance<Glyphs>(); }

Glyphs::Glyphs() = default;
Glyphs::~Glyphs() = default;

void Glyphs::setFontFile(std::string path) {
    wanted_ = std::move(path);
    face_.reset();
    file_.clear();
    cache_.clear();
    size26_ = 0;
    tried_ = false;
}

const std::string& Glyphs::fontFile() {
    if (!tried_) {
        tried_ = true;
        open();
    }
    return file_;
}

bool Glyphs::open() {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        log("font: FreeType did not start; texts draw as boxes");
        return false;
    }
    std::vector<std::string> files;
    if (!wanted_.empty())
        files.push_back(wanted_);
    else
        files.assign(std::begin(kFontFiles), std::end(kFontFiles));
    for (const std::string& f : files) {
        if (FT_New_Face(face->library, f.c_str(), 0, &face->face) != 0) continue;
        if (FT_Stroker_New(face->library, &face->stroker) != 0) return false;
        file_ = f;
        face_ = std::move(face);
        return true;
    }
    log("font: %s not found (Debian package fonts-wqy-microhei); texts draw as boxes", files.front().c_str());
    return false;
}

bool Glyphs::setSize(long size26) {
    if (size26 == size26_) return true;
    if (size26 <= 0 || FT_Set_Char_Size(face_->face, 0, size26, 72, 72) != 0) return false;
    size26_ = size26;
    return true;
}

bool Glyphs::covers(std::string_view text) {
    if (!available()) return false;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        i += c.length;
        if (c.codePoint == '\n') continue;
        if (FT_Get_Char_Index(face_->face, c.codePoint) == 0) return false;
    }
    return true;
}

const Glyphs::Glyph* Glyphs::glyph(char32_t c, double pixelSize, double outline) {
    if (!available()) return nullptr;
    long size26 = to26(pixelSize), ring26 = outline > 0 ? to26(outline) : 0;
    auto key = std::make_tuple(c, size26, ring26);
    if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
    if (!setSize(size26)) return nullptr;
    FT_Face f = face_->face;
    if (FT_Load_Char(f, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(f->glyph, &g) != 0) return nullptr;
    if (ring26 > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker_Set(face_->stroker, ring26, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&g, face_->stroker, false, true);
    }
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
    out.advance = f->glyph->advance.x / 64.0;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bg->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bg->bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    FT_Done_Glyph(g);
    if (cache_.size() >= kCachedGlyphs) cache_.clear();
    return &cache_.emplace(key, std::move(out)).first->second;
}

Glyphs::Extent Glyphs::extent(double pixelSize) {
    if (!available() || !setSize(to26(pixelSize))) return {pixelSize * 0.8, pixelSize * 0.2};
    const FT_Size_Metrics& m = face_->face->size->metrics;
    return {m.ascender / 64.0, -m.descender / 64.0};
}

double Glyphs::advance(std::string_view text, double pixelSize) {
    double sum = 0;
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decodeUtf8(text, i);
        i += c.length;
        const Glyph* g = glyph(c.codePoint, pixelSize);
        sum += g ? g->advance : pixelSize * (c.codePoint < 0x80 ? 0.5 : 1.0);
    }
    return sum;
}

}  // namespace eng
