// Sprite sheets arrive with downloaded resources: any property list must load or be refused cleanly,
// and each frame it keeps draws, turned or not, inside the picture's texels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace {

// Runs once per process, from the static initializer in the entry point, and returns the folder
// each input's property list is then written to. The process id in the folder name keeps fuzzers
// running side by side from overwriting each other's sheet.
std::string setUp() {
    eng::setLogSink([](std::string_view) {});
    std::string dir = (std::filesystem::temp_directory_path() / ("sheet_fuzz_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    eng::Image picture(32, 16);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = eng::packRgba(i & 255, 40, 80, 255);
    eng::writePng(dir + "/sheet.png", picture, false);
    eng::FileUtils::shared().setPackageRoot(dir);
    eng::Director& d = eng::Director::instance();
    d.setFrameSize({64, 64});
    d.setDesignResolution({64, 64});
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = setUp();
    static eng::PixelRenderer renderer;
    // Opening with "wb" truncates the file, so a short input leaves no tail of a longer one before
    // it.
    if (FILE* f = std::fopen((dir + "/sheet.plist").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::shared();
    // The cache is shared and outlives a run; without this, frames from an earlier input could
    // answer the lookups below.
    frames.removeSpriteFrames();
    if (frames.addSpriteFramesWithFile("sheet.plist", "sheet.png")) {
        renderer.beginFrame();
        int drawn = 0;
        for (const std::string& name : {std::string("a.png"), std::string("b.png"), std::string("c.png")}) {
            eng::SpriteFrame* frame = frames.spriteFrameByName(name);
            if (!frame || drawn++ > 8) continue;
            eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frame);
            s->setPosition({32, 32});
            // The flip comes from the input's length, so both directions are reached without
            // spending a byte: 101 bytes flips, 100 does not.
            s->setFlipX(size & 1);
            s->visit(renderer);
        }
        renderer.endFrame();
    }
    // Runs for refused sheets too, so autoreleased objects do not pile up from one input to the
    // next.
    eng::AutoreleasePool::current().drain();
    return 0;
}
