// Running a program of the suite as a user would: a given standard input,
// its whole output and its exit status collected, within a time limit; or
// with standard streams, descriptor flags, limits, environment and folder
// chosen by the test, for the faults of a program's surroundings.
#pragma once

#include <sys/resource.h>

#include <functional>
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

  // A descriptor of the test's own as standard input (then `input` is not
  // used) or as standard output (then `out` stays empty): handed over, the
  // runner closes it once the program has started.
  int stdin_fd = -1;
  int stdout_fd = -1;
  // O_NONBLOCK on the program's side of its standard input or output, as a
  // program sharing them with another could find them.
  bool nonblocking_stdin = false;
  bool nonblocking_stdout = false;
  // RLIMIT_AS and RLIMIT_STACK of the program.
  rlim_t memory_limit = RLIM_INFINITY;
  rlim_t stack_limit = RLIM_INFINITY;
  // Runs on a thread of its own while the program runs (feeding or reading
  // the test's own descriptors); the run ends once both have ended.
  std::function<void()> while_running;
};

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options);

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
// The same into `bytes`; false when it cannot be opened.
bool read_file(const std::string& path, std::string& bytes);

// Writes `bytes` as the whole file; false when it cannot be written.
bool write_file(const std::string& path, const std::string& bytes);

// The ASAN_OPTIONS=... entry for a run of a program of the suite: the
// options already in the environment, then the leak checker on, or off for
// a program that keeps its memory to its end on purpose.
std::string sanitizer_env(bool keeps_memory);

// That entry for a program that keeps its memory to its end.
inline const std::string kKeepsMemory = sanitizer_env(true);

}  // namespace testing_support
