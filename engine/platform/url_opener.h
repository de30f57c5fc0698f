#pragma once
// Hands a web address to the desktop's browser launcher (xdg-open). The address is passed as one
// argument of a program started directly, never through a shell, so no character in it can run a
// command. Only http and https addresses are passed on. Any thread.
#include <string>

namespace engine {

// False (logged) for another kind of address or when the launcher could not be started. Does not
// wait for the browser: the launcher is reaped on a thread of its own.
bool OpenUrlInBrowser(const std::string& url);

}  // namespace engine
