// Running a program of the suite as a user would: a given standard input,
// its whole output and its exit status collected, within a time limit.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
  std::string out;         // standard output, as bytes
  std::string err;         // standard error, as bytes
  int exit_code = -1;      // exit status, or -1 when it did not exit
  int signal = 0;          // the signal that ended it, or 0
  bool timed_out = false;  // killed at the time limit
  double seconds = 0;      // wall time of the run
};

struct RunOptions {
  std::string input;                 // written to its standard input, then closed
  std::vector<std::string> env;      // NAME=VALUE added to the environment
  std::string directory;             // where it runs (empty: here)
  double time_limit_seconds = 20;
};

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options);

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace testing_support
