// Bitmap fonts (.fnt) arrive with downloaded resources: any text must give a label or none cleanly,
// and the label draws its cells from the font's picture.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace {

std::string folder() {
    std::string dir = (std::filesystem::temp_directory_path() / ("fnt_fuzz_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir + "/font");
    eng::Image picture(64, 32, eng::packRgba(200, 200, 200, 255));
    eng::writePng(dir + "/font/font20.png", picture, false);
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = folder();
    eng::resetEngine();  // the font store keeps a font by its name
    eng::setLogSink([](std::string_view) {});
    eng::FileUtils::shared().setPackageRoot(dir);
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    eng::Director& d = eng::Director::instance();
    d.setFrameSize({64, 64});
    d.setDesignResolution({64, 64});
    if (FILE* f = std::fopen((dir + "/font/font20.fnt").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (eng::BitmapFontLabel* label = eng::BitmapFontLabel::create("12 万\n%A", "font/font20.fnt")) {
        eng::PixelRenderer renderer;
        renderer.beginFrame();
        label->setPosition({10, 10});
        label->visit(renderer);
        renderer.endFrame();
    }
    eng::AutoreleasePool::current().drain();
    return 0;
}
