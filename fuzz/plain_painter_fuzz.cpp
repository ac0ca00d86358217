// Arbitrary bytes as a scene description (tests/support/RandomScene.h): the scene drawn by the pixel
// renderer and by its plain painter must come out byte for byte alike; any pixel apart stops the run.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "tests/support/RandomScene.h"

namespace {

std::filesystem::path& pictures() {
    static std::filesystem::path folder;
    return folder;
}

const eng::Image& drawn(eng::PixelRenderer& pixels, bool routines) {
    pixels.setShortcuts(routines);
    eng::Director::instance().step(16667);
    return pixels.frame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogSink([](std::string_view) {});
    pictures() = std::filesystem::temp_directory_path() / ("plain_painter_fuzz_" + std::to_string(getpid()));
    random_scene::writePictures(pictures());
    std::atexit([] { std::filesystem::remove_all(pictures()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::resetEngine();
    eng::FileUtils::shared().setPackageRoot(pictures().string() + "/");
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    random_scene::ByteChoices choices(data, size);
    eng::Director& d = eng::Director::instance();
    // A small frame at the design's size or scaled up, as phones of two sizes show it.
    d.setFrameSize(choices.chance(2) ? eng::Size{160, 100} : eng::Size{240, 150});
    d.setDesignResolution({160, 100});
    auto owned = std::make_unique<eng::PixelRenderer>();
    eng::PixelRenderer& pixels = *owned;
    d.setRenderer(std::move(owned));
    d.runWithScene(eng::Scene::create());
    d.step(0);
    random_scene::Builder(choices, 160, 100).build(d.runningScene(), choices.pick(1, 24));
    // The first frame, and the third: draws that mix texels painted from their kept samples.
    const eng::Image fast = drawn(pixels, true);
    drawn(pixels, true);
    const eng::Image kept = drawn(pixels, true);
    const eng::Image& plain = drawn(pixels, false);
    if (plain.pixels != fast.pixels || plain.pixels != kept.pixels) __builtin_trap();
    eng::resetEngine();
    return 0;
}
