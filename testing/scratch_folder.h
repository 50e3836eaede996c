// A fresh folder for the files of one test or one run.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// A fresh folder under /tmp, removed with what is in it at the end.
struct ScratchFolder {
  std::string path;
  explicit ScratchFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + ".XXXXXX";
    const char* made = mkdtemp(&pattern[0]);
    path = made != nullptr ? made : "";
  }
  ~ScratchFolder() {
    if (!path.empty()) std::system(("rm -rf " + path).c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

}  // namespace testing_support
