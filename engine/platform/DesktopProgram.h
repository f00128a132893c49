// Desktop programs: headless runs (tests, bots, benchmarks) start in a program that loads no
// window, audio-server or image-format library, and hand a windowed run to the window program
// beside it. Both name the per-user data folder alike.
#pragma once
#include <string>

namespace engine {

// $XDG_DATA_HOME/ORG/APP, else ~/.local/share/ORG/APP, made when missing (as the window
// build's SDL names it); empty, with an error line, when there is none.
std::string DesktopPrefPath(const std::string& org, const std::string& app);

// Replaces this process with the program `name` in this program's own folder, passing the
// same arguments. Returns only when it cannot, with the reason.
std::string RunSiblingProgram(const std::string& name, char** argv);

}  // namespace engine
