// Where a sound file of the suite is found: in the folder the program is
// started in, or where the suite is installed.
#pragma once

#include <string>

namespace con {

// `name` as given when that file exists (relative names from the current
// folder); else the installed copy <folder of the running program>/../
// share/console-lessons/<name> when it exists; else an empty string.
std::string find_sound_file(const char* name);

// The same search with the running program's path given, for tests.
std::string find_sound_file(const char* name, const std::string& executable);

}  // namespace con
