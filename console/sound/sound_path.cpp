// Where a program's sound file is: beside it as named, or among the
// installed files.
#include "sound/sound_path.h"

#include "core/platform.h"

namespace con {
namespace {

bool is_file(const std::string& path) { return RegularFile(path.c_str()).is_open(); }

}  // namespace

std::string find_sound_file(const char* name, const std::string& executable) {
  if (name == nullptr || *name == '\0') return "";
  if (is_file(name)) return name;
  // Only a plain file name is looked for among the installed files.
  std::string file = name;
  if (file.find('/') != std::string::npos) return "";
  std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return "";
  std::string installed =
      executable.substr(0, slash) + "/../share/console-lessons/" + file;
  return is_file(installed) ? installed : "";
}

std::string find_sound_file(const char* name) {
  return find_sound_file(name, running_program());
}

}  // namespace con
