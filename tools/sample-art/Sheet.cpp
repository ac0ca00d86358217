/*
 * Turns named pictures into one texture and the property list that locates them. writeSheet drives
 * the work: pack chooses each frame's trim and place, the kept parts are pasted into a canvas, and
 * the list is written once the texture has been. The packing's frames run parallel to the sheet's,
 * so one index must mean the same frame in both. Two coordinate spaces meet here: x and y are
 * texture pixels, trim is source pixels.
 */
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "Formats.h"

namespace sample_art {
namespace {

constexpr int kGap = 2;  // keeps a bilinear sample of one frame from reading its neighbour
constexpr int kMaxWidth = 2048;

// %g drops trailing zeros, so 12.0 prints as "12" and a half-pixel offset as "2.5".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A frame that shows nothing keeps one transparent pixel at its centre.
Canvas::Box trimOf(const Canvas& picture) {
    Canvas::Box box = picture.opaqueBox();
    if (box.w == 0) box = {picture.width() / 2, picture.height() / 2, 1, 1};
    return box;
}

// Shelves of the given width: the height they need.
int shelve(const std::vector<Canvas::Box>& trims, const std::vector<std::size_t>& order, int width,
           std::vector<PackedFrame>* out) {
    // With a null out this only measures, so pack can try widths and then place by the same rules.
    // At width 64, trims of 40x30, 30x20 and 20x10 land at (0,0), (0,32) and (32,32), and the
    // height is 52.
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        const Canvas::Box& t = trims[i];
        // The x > 0 test lets an overwide frame stay on an empty shelf instead of opening another
        // one. The gap is left out of the sum, so a frame may end flush with the edge.
        if (x > 0 && x + t.w > width) {
            y += shelf + kGap;
            x = 0;
            shelf = 0;
        }
        if (out) {
            (*out)[i].x = x;
            (*out)[i].y = y;
        }
        x += t.w + kGap;
        shelf = std::max(shelf, t.h);
    }
    return y + shelf;
}

}  // namespace

Packing pack(const std::vector<SheetFrame>& frames) {
    std::vector<Canvas::Box> trims;
    int widest = 1;
    for (const SheetFrame& f : frames) {
        trims.push_back(trimOf(f.picture));
        widest = std::max(widest, trims.back().w);
    }
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted, not frames, so results can go back in the caller's order. The name
    // tie-break keeps the layout independent of input order as long as names differ.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (trims[a].h != trims[b].h) return trims[a].h > trims[b].h;
        return frames[a].name < frames[b].name;
    });
    // The narrowest power of two that keeps the texture no taller than twice its width.
    int width = 64;
    while (width < kMaxWidth && (width < widest || shelve(trims, order, width, nullptr) > 2 * width)) width *= 2;
    // The search stops at kMaxWidth, so a frame 3000 wide ends it at 2048 and is given its 3000
    // here.
    width = std::max(width, widest);

    Packing packing;
    packing.frames.resize(frames.size());
    packing.height = std::max(1, shelve(trims, order, width, &packing.frames));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SheetFrame& f = frames[i];
        // The box was found in the picture; adding atX and atY moves it into the source, so x 10
        // with atX 40 becomes 50.
        packing.frames[i].trim = {trims[i].x + f.atX, trims[i].y + f.atY, trims[i].w, trims[i].h};
        packing.frames[i].sourceW = f.sourceW > 0 ? f.sourceW : f.picture.width();
        packing.frames[i].sourceH = f.sourceH > 0 ? f.sourceH : f.picture.height();
        // The final width is the extent really used, which may be less than the shelf width tried.
        packing.width = std::max(packing.width, packing.frames[i].x + trims[i].w);
    }
    packing.width = std::max(packing.width, 1);
    return packing;
}

std::string sheetPlist(const Sheet& sheet, const Packing& packing) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const PackedFrame& p = packing.frames[i];
        const Canvas::Box& t = p.trim;
        // The offset runs from the source's centre to the kept rectangle's centre, y upwards.
        const double ox = t.x + t.w / 2.0 - p.sourceW / 2.0, oy = p.sourceH / 2.0 - (t.y + t.h / 2.0);
        out += "\t\t<key>" + sheet.frames[i].name + "</key>\n\t\t<dict>\n";
        out += "\t\t\t<key>frame</key>\n\t\t\t<string>{{" + number(p.x) + "," + number(p.y) + "},{" + number(t.w) + "," +
               number(t.h) + "}}</string>\n";
        // A 100x80 source keeping {{10,10},{30,40}} gives {-25,10}, left of and above the centre.
        out += "\t\t\t<key>offset</key>\n\t\t\t<string>{" + number(ox) + "," + number(oy) + "}</string>\n";
        out += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        out += "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{" + number(t.x) + "," + number(t.y) + "},{" +
               number(t.w) + "," + number(t.h) + "}}</string>\n";
        out += "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" + number(p.sourceW) + "," + number(p.sourceH) +
               "}</string>\n\t\t</dict>\n";
    }
    out += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    out += "\t\t<key>realTextureFileName</key>\n\t\t<string>" + sheet.texture + "</string>\n";
    out += "\t\t<key>size</key>\n\t\t<string>{" + number(packing.width) + "," + number(packing.height) + "}</string>\n";
    out += "\t\t<key>textureFileName</key>\n\t\t<string>" + sheet.texture + "</string>\n\t</dict>\n</dict>\n</plist>\n";
    return out;
}

bool writeSheet(const std::string& root, const Sheet& sheet) {
    const Packing packing = pack(sheet.frames);
    Canvas texture(packing.width, packing.height);
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const SheetFrame& f = sheet.frames[i];
        // Undoes pack's shift on a copy, because crop works in the picture's pixels while the list
        // still needs the source's.
        Canvas::Box own = packing.frames[i].trim;
        own.x -= f.atX;
        own.y -= f.atY;
        texture.paste(f.picture.crop(own), packing.frames[i].x, packing.frames[i].y);
    }
    // The cut keeps the slash; a plist path without one puts the texture directly under root.
    const std::size_t slash = sheet.plist.rfind('/');
    const std::string dir = slash == std::string::npos ? root + "/" : root + "/" + sheet.plist.substr(0, slash + 1);
    const std::string texturePath = dir + sheet.texture;
    const bool pvr = sheet.texture.ends_with(".pvr.ccz");
    const bool wrote = pvr ? writePvrCczFile(texturePath, texture) : writePngFile(texturePath, texture);
    return wrote && writeTextFile(root + "/" + sheet.plist, sheetPlist(sheet, packing));
}

}  // namespace sample_art
