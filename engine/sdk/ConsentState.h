// ConsentState: the user's stored answer to the consent form, in consent.json in the data
// directory (the consent stand-in's own file, apart from the game's preferences):
//
//   { "version": 1, "consent": "accepted" }      ("accepted" or "declined")
//
// A file that cannot be read counts as no answer (the form shows again), is kept aside as
// consent.json.corrupt and an error line says so.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

enum class ConsentChoice { None, Accepted, Declined };

struct ConsentState {
    static constexpr const char* kFileName = "consent.json";
    static constexpr size_t kMaxFileBytes = 4 * 1024;

    ConsentChoice choice = ConsentChoice::None;

    static Result<ConsentState> Parse(std::string_view text, const std::string& where);
    std::string ToJson() const;

    // From the data directory; no file is no answer.
    static ConsentState Read();
    // Atomically; false with an error line when it cannot be written.
    bool Write() const;
    static std::string Path();
};

}  // namespace engine
