// The script commands that act for the viewer of a stand-in advert and the user of the
// stand-in consent form: "ad reward|close|click|fail-show", "consent accept|decline".
#include <string>
#include <vector>

#include "engine/platform/headless/ScriptRunner.h"
#include "engine/sdk/AdsStandIn.h"
#include "engine/sdk/ConsentStandIn.h"

namespace engine {

namespace {

// Passes a line only if it has exactly one argument and that argument is in `words`. The joined
// list, for example "accept|decline", serves both error messages.
Result<void> OneWord(const ScriptLine& line, const std::vector<std::string>& words) {
    std::string all;
    for (auto& w : words) all += (all.empty() ? "" : "|") + w;
    // The count is tested first, so args[0] exists in the loop below.
    if (line.args.size() != 1) return MakeError("usage: " + line.command + " " + all);
    for (auto& w : words)
        if (line.args[0] == w) return {};
    return MakeError("'" + line.args[0] + "' is not one of " + all);
}

}  // namespace

// Each command is a pair: the check when the file is read, the run at the line's time. The check
// vouches for args[0], so the run functions read it without testing again.
void RegisterSdkScriptCommands() {
    ScriptRunner::RegisterCommand("ad",
                                  {[](const ScriptLine& l) {
                                       return OneWord(l, {"reward", "close", "click", "fail-show"});
                                   },
                                   [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                                       AdsStandIn* ads = AdsStandIn::Current();
                                       if (!ads) return MakeError("no advert stand-in is running");
                                       const std::string& what = l.args[0];
                                       if (what == "reward") return ads->EarnReward();
                                       if (what == "close") return ads->CloseShowing();
                                       if (what == "click") return ads->Click();
                                       // Only "fail-show" is left here, as the check lets no other
                                       // word through. A word added to the list above needs its
                                       // own branch before this point.
                                       ads->FailNextShow();
                                       return {};
                                   }});
    ScriptRunner::RegisterCommand("consent",
                                  {[](const ScriptLine& l) {
                                       return OneWord(l, {"accept", "decline"});
                                   },
                                   [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                                       ConsentStandIn* consent = ConsentStandIn::Current();
                                       if (!consent)
                                           return MakeError("no consent stand-in is running");
                                       // Anything but "accept" can only be "decline" after the
                                       // check.
                                       return consent->Answer(l.args[0] == "accept");
                                   }});
}

}  // namespace engine
