// The consent answer file, consent.json in the data folder: whatever it holds is read or set
// aside whole, never a crash; an answer that is written, the next start reads back.
#include <algorithm>
#include <string>

#include "engine/sdk/ConsentState.h"
#include "support/FuzzFolders.h"
#include "support/FuzzRun.h"
#include "support/TextMutator.h"

using fuzz::Check;
using fuzz::FuzzFolders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::FuzzRun run;
    const std::string path = engine::ConsentState::Path();
    fuzz::WriteFile(path, input);
    engine::ConsentState state = engine::ConsentState::Read();
    auto files = FuzzFolders::DataFiles();
    const bool setAside = std::any_of(files.begin(), files.end(), [](const std::string& f) {
        return f.find(".corrupt") != std::string::npos;
    });
    if (setAside) Check(fuzz::ReadFile(path + ".corrupt") == input, "the set-aside file differs");
    Check(setAside == (state.choice == engine::ConsentChoice::None),
          "a file was both refused and read, or neither");
    state.choice = size % 2 ? engine::ConsentChoice::Accepted : engine::ConsentChoice::Declined;
    Check(state.Write(), "the answer could not be written");
    run.Restart();
    Check(engine::ConsentState::Read().choice == state.choice,
          "the next start read another answer than was written");
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
    return fuzz::MutateText(data, size, maxSize, seed);
}
