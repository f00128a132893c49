// FuzzRun: one input's run of the game. It starts a fresh engine runtime with the engine's
// and the game's types over the fuzzing content, on an emptied data folder, with the game's
// own process-wide settings back to those of a fresh start; and ends it all again, so that
// nothing carries over to the next input.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       fuzz::FuzzRun run;
//       ...
//   }
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"

namespace fuzz {

class FuzzRun {
public:
    FuzzRun();
    ~FuzzRun();
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    // The next start of the game: memory goes, the data folder stays.
    void Restart();
    void Step(int frames, double dt = 1.0 / 60.0);

private:
    void Start();
    void End();

    std::optional<engine::Runtime> m_runtime;
};

std::string_view AsText(const uint8_t* data, size_t size);
// A broken promise of a loader: says what and aborts, which libFuzzer reports as a crash.
[[noreturn]] void Fail(std::string_view what);
inline void Check(bool ok, std::string_view what) {
    if (!ok) Fail(what);
}

}  // namespace fuzz
