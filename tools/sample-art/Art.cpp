/*
 * Writes pictures, sheets and text files below one root folder, giving each output name to a
 * single writer. A name is claimed before its write starts, and problems are printed and counted
 * instead of stopping the run.
 */
#include "Art.h"

#include <cstdio>

#include "Formats.h"

namespace sample_art {

bool Art::claim(const std::string& name) {
    // A name stays claimed even if its write then fails, so files() and has() include it.
    if (written_.insert(name).second) return true;
    fail(name, "written twice");
    return false;
}

void Art::fail(const std::string& name, const char* why) {
    std::fprintf(stderr, "make-sample-art: %s: %s\n", name.c_str(), why);
    ++failures_;
}

void Art::picture(const std::string& name, const Canvas& canvas) {
    if (!claim(name)) return;
    const std::string path = root_ + "/" + name;
    bool ok = false;
    if (name.ends_with(".png"))
        ok = writePngFile(path, canvas);
    else if (name.ends_with(".jpg"))
        ok = writeJpegFile(path, canvas, 85);
    else if (name.ends_with(".pvr.ccz"))
        ok = writePvrCczFile(path, canvas);
    // An unknown extension leaves ok false and ends here as well.
    if (!ok) fail(name, "not written");
}

void Art::sheet(const Sheet& sheet) {
    if (!claim(sheet.plist)) return;
    const std::size_t slash = sheet.plist.rfind('/');
    // The texture lies beside its plist: "ui/a.plist" with "a.png" claims "ui/a.png".
    if (!claim(slash == std::string::npos ? sheet.texture : sheet.plist.substr(0, slash + 1) + sheet.texture)) return;
    if (!writeSheet(root_, sheet)) fail(sheet.plist, "not written");
}

void Art::text(const std::string& name, const std::string& content) {
    if (!claim(name)) return;
    if (!writeTextFile(root_ + "/" + name, content)) fail(name, "not written");
}

}  // namespace sample_art
