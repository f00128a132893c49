// A PNG file of the content (the window program's textures): whatever bytes it holds are
// decoded or refused with a reason, never a crash or an allocation past the size limit; a
// decoded picture has the size it claims, and written back it reads the same.
#include <string>

#include "engine/platform/PngImage.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::FuzzFolders::Data() + "/picture.png";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    auto image = engine::PngImage::Load(path);
    if (!image) {
        Check(!image.ErrorText().empty(), "a refused file gives no reason");
        return 0;
    }
    const engine::PngImage& p = image.Value();
    Check(p.width > 0 && p.height > 0 && p.width <= engine::PngImage::kMaxSide &&
              p.height <= engine::PngImage::kMaxSide,
          "a decoded picture is outside the size limit");
    Check(p.pixels.size() == static_cast<size_t>(p.width) * p.height * p.Channels(),
          "the pixels do not fill the picture's size");
    const std::string copy = fuzz::FuzzFolders::Data() + "/copy.png";
    Check(engine::PngImage::Save(copy, p.width, p.height, p.hasAlpha, p.pixels.data(),
                                 p.width * p.Channels())
              .Ok(),
          "a decoded picture cannot be written");
    auto again = engine::PngImage::Load(copy);
    Check(again && again->hasAlpha == p.hasAlpha && again->pixels == p.pixels,
          "a written picture reads back differently");
    return 0;
}
