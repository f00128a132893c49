// ConsentProfile: how the consent stand-in behaves (--consent FILE):
//
//   { "updateSeconds": 0.2, "updateError": "Network unreachable.",
//     "formRequired": true, "formError": "The form could not load.",
//     "answer": "wait", "answerSeconds": 1 }
//
// Every member may be left out (defaults: no errors, no form required). A form is required
// when "formRequired" is set and no answer is stored yet. "answer" is what a headless run's
// user does with the form: "accept", "decline" (after "answerSeconds") or "wait" (until a
// script's consent command); in a window the player decides.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

enum class ConsentAnswer { Accept, Decline, Wait };

struct ConsentProfile {
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr double kMaxSeconds = 3600;

    double updateSeconds = 0.2;
    std::optional<std::string> updateError;
    bool formRequired = false;
    std::optional<std::string> formError;
    ConsentAnswer answer = ConsentAnswer::Accept;
    double answerSeconds = 1;

    static Result<ConsentProfile> Parse(std::string_view text, const std::string& where);
    static Result<ConsentProfile> Load(const std::string& path);
};

}  // namespace engine
