// The build settings, build_settings.json in the content: whatever the file holds is loaded
// or refused with an error naming it, never a crash; once loaded, every link the game makes
// from it is one the link opener lets through, and nothing else gets through it.
#include <string>

#include "engine/sdk/BuildSettings.h"
#include "engine/sdk/Platform.h"
#include "engine/sdk/Url.h"
#include "engine/storage/Files.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using engine::Platform;
using engine::Url;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::FuzzRun run;
    const std::string path = engine::Files::Join(fuzz::FuzzFolders::Data(), "build_settings.json");
    fuzz::WriteFile(path, input);

    auto loaded = Platform::LoadBuildSettings(path);
    // The text itself as a link: refused, or one of the three schemes and well formed.
    const std::string asLink(input.substr(0, 4096));
    if (Platform::OpenLink(asLink)) Check(Url::IsWellFormed(asLink), "an ill-formed link opened");
    if (!loaded) {
        Check(loaded.ErrorText().rfind(path, 0) == 0,
              "the error does not name the file: " + loaded.ErrorText());
        Check(Platform::Settings() == nullptr, "a refused file left settings behind");
        Check(!Platform::OpenLink("market://details?id=x"), "the store opened without settings");
        return 0;
    }
    const engine::BuildSettings& s = *Platform::Settings();
    const std::string scheme = s.StoreScheme();
    Check(scheme != "http" && scheme != "https" && scheme != "file" && scheme != "javascript",
          "the store scheme is '" + scheme + "'");
    for (const std::string& pkg : {s.applicationIdentifier, std::string("a b&c=d#e?f\n\x7f\xff")}) {
        const std::string links[] = {s.WebPage("/tambrel_privacy/"),
                                     s.WebPage("/quillmoor_privacy/"), s.StoreAppLink(pkg),
                                     s.StoreWebLink(pkg) + "&reviewId=0"};
        for (const std::string& link : links)
            Check(Platform::OpenLink(link), "the game's own link was refused: " + link);
    }
    Check(!Platform::OpenLink("file:///etc/passwd"), "a file link opened");
    Check(!Platform::OpenLink("javascript:alert(1)"), "a script link opened");
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
