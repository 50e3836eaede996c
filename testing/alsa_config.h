// ALSA configurations for tests, given to a program in ALSA_CONFIG_PATH:
// the "default" device routed into a file of raw frames (S16_LE, exactly the
// frames written), or a "default" that never opens.
#pragma once

#include <fstream>
#include <string>

namespace testing_support {

inline std::string alsa_file_device(const std::string& raw_path) {
  return "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + raw_path +
         "\"\n  format \"raw\"\n}\n";
}

// Writes that configuration to `conf` and returns `conf`.
inline std::string write_alsa_file_device(const std::string& conf, const std::string& raw_path) {
  std::ofstream(conf) << alsa_file_device(raw_path);
  return conf;
}

inline const char* const kAlsaNoDevice = "pcm.!default { type hw; card 97 }\n";

}  // namespace testing_support
