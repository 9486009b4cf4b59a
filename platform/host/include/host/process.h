#pragma once
// Starting helper programs without a shell.

#include <sys/types.h>
#include <string>
#include <vector>

namespace host {

// Starts argv[0] (looked up in PATH) with exactly these arguments; no shell sees them.
// Returns the child's id, or -1 when it could not be started.
pid_t spawnProgram(const std::vector<std::string>& argv);

// Only absolute http(s) links without blanks or control characters go to a browser: anything
// else could read as an option or a local file to the opener.
bool isWebLink(const std::string& url);

// Hands the link to xdg-open and reaps it in the background. False when the link is refused or
// the opener could not be started.
bool openInBrowser(const std::string& url);

}  // namespace host
