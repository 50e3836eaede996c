// The real programs under faults of their surroundings rather than of their
// input: standard input and output non-blocking (as left by whoever shares
// them), limits on memory and stack, a start.wav that is huge or not a file
// at all, and a sound configuration that is not a file. Every run must end
// normally, with status 0, nothing on standard error and all its output, in
// a few seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "test_helpers.h"

namespace {

namespace ts = testing_support;
using Folder = ts::ScratchFolder;

const std::string kKeepsMemory = "ASAN_OPTIONS=detect_leaks=0";

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
  std::fclose(out);
}

// A canonical WAV header for `data_bytes` of 16-bit mono at 48 kHz.
std::string wav_header(std::uint32_t data_bytes) {
  auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                       static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  };
  auto u16 = [](unsigned v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  return "RIFF" + u32(36 + data_bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(48000) +
         u32(96000) + u16(2) + u16(16) + "data" + u32(data_bytes);
}

// A run with standard input and output given as descriptors, and limits.
struct Launch {
  std::string program;
  std::vector<std::string> env;
  std::string directory;
  int in = -1, out = -1;  // dup'ed to 0 and 1 (-1: /dev/null)
  rlim_t memory = RLIM_INFINITY, stack = RLIM_INFINITY;
};

struct Ended {
  int status = -1;  // exit status, -1 when killed or not ended
  int signal = 0;
  bool timed_out = false;
  std::string err;
};

// Starts the program; `drive` runs meanwhile (feeding or reading its
// descriptors), then the run is awaited for up to `seconds`.
Ended run(const Launch& l, const std::function<void()>& drive, double seconds = 20) {
  Ended e;
  signal(SIGPIPE, SIG_IGN);  // a program that ends early closes its input
  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return e;
  pid_t child = fork();
  if (child == 0) {
    int null_fd = open("/dev/null", O_RDWR);
    dup2(l.in >= 0 ? l.in : null_fd, 0);
    dup2(l.out >= 0 ? l.out : null_fd, 1);
    dup2(err_pipe[1], 2);
    if (!l.directory.empty() && chdir(l.directory.c_str()) != 0) _exit(126);
    for (const std::string& v : l.env) putenv(const_cast<char*>(v.c_str()));
    rlimit memory{l.memory, l.memory}, stack{l.stack, l.stack};
    if (l.memory != RLIM_INFINITY) setrlimit(RLIMIT_AS, &memory);
    if (l.stack != RLIM_INFINITY) setrlimit(RLIMIT_STACK, &stack);
    execl(l.program.c_str(), l.program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err_pipe[1]);
  if (drive) drive();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(
                                                          static_cast<long>(seconds * 1000));
  int status = 0;
  for (;;) {
    pollfd p{err_pipe[0], POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char buffer[4096];
      ssize_t n = read(err_pipe[0], buffer, sizeof buffer);
      if (n > 0) e.err.append(buffer, static_cast<std::size_t>(n));
    }
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      e.timed_out = true;
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
  }
  close(err_pipe[0]);
  if (WIFEXITED(status) && !e.timed_out) e.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  return e;
}

void expect_clean_end(const Ended& e, const std::string& what) {
  EXPECT_FALSE(e.timed_out) << what << ": it did not end";
  EXPECT_EQ(e.status, 0) << what << " (signal " << e.signal << ")";
  EXPECT_EQ(e.err, "") << what;
}

// Reads everything from `fd` until its writers are gone.
std::string drain(int fd, int pause_ms = 0) {
  std::string all;
  char buffer[512];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    all.append(buffer, static_cast<std::size_t>(n));
    if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
  return all;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A test name from a description: its letters and digits.
std::string name_of(const char* what) {
  std::string name;
  for (const char* p = what; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// ---- non-blocking standard input and output ------------------------------

// fifolifo's numbers come slowly through a pipe that is non-blocking on the
// program's side: a read that finds nothing yet waits, it is no end.
TEST(NonBlocking, SlowInputIsWaitedFor) {
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  fcntl(in[0], F_SETFL, O_NONBLOCK);
  Launch l{FIFOLIFO, {kKeepsMemory}, APPS_FIFOLIFO_DIR, in[0], out[1]};
  std::string shown;
  Ended e = run(l, [&] {
    close(in[0]);
    close(out[1]);
    std::thread reader([&] { shown = drain(out[0]); });
    for (const char* piece : {"1 ", "2 ", "3 ", "/\n"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ssize_t ignored = write(in[1], piece, std::strlen(piece));
      (void)ignored;
    }
    close(in[1]);
    reader.join();
    close(out[0]);
  });
  expect_clean_end(e, "fifolifo fed slowly");
  EXPECT_TRUE(contains(shown, u8" Опашката е: 1  2  3  \n Стекът е: 3  2  1  ")) << shown;
}

// orderlab's listing goes into a small pipe that is non-blocking on the
// program's side and read slowly: a write that finds the pipe full waits,
// and every byte arrives.
TEST(NonBlocking, OutputToASlowReaderIsComplete) {
  std::string input = "1\n3000\n";
  for (int i = 0; i < 3000; ++i) input += std::to_string(i * 7919 % 100003) + "\n";
  input += "3\n10\n";
  ts::RunOptions plain;
  plain.input = input;
  ts::RunResult reference = ts::run_program(ORDERLAB, {}, plain);
  ASSERT_EQ(reference.exit_code, 0);
  ASSERT_GT(reference.out.size(), 60000u);

  Folder folder("process_faults");
  write_file(folder / "input", input);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  fcntl(out[1], F_SETFL, O_NONBLOCK);
  int in = open((folder / "input").c_str(), O_RDONLY | O_CLOEXEC);
  Launch l{ORDERLAB, {}, "", in, out[1]};
  std::string shown;
  Ended e = run(l, [&] {
    close(out[1]);
    close(in);
    shown = drain(out[0], 1);
    close(out[0]);
  });
  expect_clean_end(e, "orderlab into a slow non-blocking pipe");
  EXPECT_EQ(shown.size(), reference.out.size());
  EXPECT_TRUE(shown == reference.out) << "the same output as through a plain pipe";
}

// ---- the sound file and the sound configuration -------------------------

// fifolifo started in a folder whose start.wav is hostile, or under tight
// limits, with a sound device that takes what it plays into a file.
struct SoundCase {
  const char* what;
  std::function<void(const Folder&)> make;  // puts start.wav in place
  rlim_t memory, stack;
  bool needs_plain_build;  // limits that a sanitizer's own memory breaks
};

void big_file(const Folder& f) {
  const std::uint32_t bytes = 32u << 20;
  std::string file = wav_header(bytes);
  file.resize(file.size() + bytes, '\x10');
  write_file(f / "start.wav", file);
}

void shipped_file(const Folder& f) { write_file(f / "start.wav", ts::read_file(START_WAV)); }

const SoundCase kSoundCases[] = {
    {"a 32 MB start.wav under a 100 MB memory limit", big_file, 100u << 20, RLIM_INFINITY, true},
    {"a 32 MB start.wav", big_file, RLIM_INFINITY, RLIM_INFINITY, false},
    {"the shipped start.wav under a 64 KB stack", shipped_file, RLIM_INFINITY, 64u << 10, true},
    {"start.wav a FIFO", [](const Folder& f) { mkfifo((f / "start.wav").c_str(), 0600); },
     RLIM_INFINITY, RLIM_INFINITY, false},
    {"start.wav a link to /dev/zero",
     [](const Folder& f) { symlink("/dev/zero", (f / "start.wav").c_str()); }, RLIM_INFINITY,
     RLIM_INFINITY, false},
    {"start.wav a folder", [](const Folder& f) { mkdir((f / "start.wav").c_str(), 0700); },
     RLIM_INFINITY, RLIM_INFINITY, false},
};

class HostileSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(HostileSound, FifolifoEndsNormally) {
  const SoundCase& c = GetParam();
#ifdef SANITIZED
  if (c.needs_plain_build) GTEST_SKIP() << "the sanitizer's shadow memory needs more than the limit";
#endif
  Folder folder("process_faults");
  c.make(folder);
  write_file(folder / "asound.conf", "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                                     "  file \"" + (folder / "out.raw") + "\"\n  format \"raw\"\n}\n");
  write_file(folder / "input", "5 6 7 /\n");
  int in = open((folder / "input").c_str(), O_RDONLY | O_CLOEXEC);
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  Launch l{FIFOLIFO, {kKeepsMemory, "ALSA_CONFIG_PATH=" + (folder / "asound.conf")}, folder.path,
           in, out[1], c.memory, c.stack};
  std::string shown;
  Ended e = run(l, [&] {
    close(in);
    close(out[1]);
    shown = drain(out[0]);
    close(out[0]);
  });
  expect_clean_end(e, c.what);
  EXPECT_TRUE(contains(shown, u8" Стекът е: 7  6  5  ")) << c.what << ": " << shown;
  struct stat played {};
  EXPECT_EQ(stat((folder / "out.raw").c_str(), &played), 0) << c.what << ": a sound was played";
  EXPECT_GT(played.st_size, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSound, ::testing::ValuesIn(kSoundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                           return name_of(info.param.what);
                         });

// ALSA_CONFIG_PATH naming what is not a readable file: no device (the bell
// and a silent wait for tones), never a hang.
struct ConfigCase {
  const char* what;
  std::function<std::string(const Folder&)> make;  // returns the path
};

const ConfigCase kConfigCases[] = {
    {"/dev/zero", [](const Folder&) { return std::string("/dev/zero"); }},
    {"a FIFO",
     [](const Folder& f) {
       mkfifo((f / "asound.fifo").c_str(), 0600);
       return f / "asound.fifo";
     }},
    {"a folder", [](const Folder& f) { return f.path; }},
};

struct ConfigRun {
  const char* program;
  std::vector<std::string> args;
  const char* input;
  const char* shown;  // a part of what it prints at its end
};

// fifolifo's sound file, and two tones as markbook plays them.
const ConfigRun kConfigRuns[] = {
    {FIFOLIFO, {}, "5 6 7 /\n", u8" Стекът е: 7  6  5  "},
    {TONE_PROBE, {"800", "100", "600", "100"}, "", ""},
};

class HostileConfiguration : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(HostileConfiguration, ProgramsWithSoundEndNormally) {
  for (const ConfigRun& r : kConfigRuns) {
    Folder folder("process_faults");
    std::string config = GetParam().make(folder);
    ts::RunOptions options;
    options.input = r.input;
    options.env = {kKeepsMemory, "ALSA_CONFIG_PATH=" + config};
    options.directory = APPS_FIFOLIFO_DIR;
    options.time_limit_seconds = 30;
    ts::RunResult result = ts::run_program(r.program, r.args, options);
    std::string what = std::string(r.program) + " with ALSA_CONFIG_PATH " + GetParam().what;
    EXPECT_FALSE(result.timed_out) << what;
    EXPECT_EQ(result.exit_code, 0) << what;
    EXPECT_EQ(result.err, "") << what;
    EXPECT_TRUE(contains(result.out, r.shown)) << what;
    if (r.args.size() == 4) {
      EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2) << "two tones";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileConfiguration, ::testing::ValuesIn(kConfigCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) {
                           return name_of(info.param.what);
                         });

}  // namespace
