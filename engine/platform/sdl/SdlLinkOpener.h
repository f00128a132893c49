// The desktop's link opener: the system browser (or whatever the desktop opens the scheme
// with), started directly with the link as its one argument, never through a shell.
#pragma once
#include <string>

namespace engine {

// True when the opener was started. Platform::OpenLink has checked the link already.
bool OpenLinkOnDesktop(const std::string& url);

}  // namespace engine
