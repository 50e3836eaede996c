// The real programs under faults of their surroundings rather than of their
// input: standard input and output non-blocking (as left by whoever shares
// them), limits on memory and stack, a start.wav that is huge or not a file
// at all, and a sound configuration that is not a file. Every run must end
// normally, with status 0, nothing on standard error and all its output, in
// a few seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "alsa_config.h"
#include "process.h"
#include "test_helpers.h"
#include "sound/wav.h"

namespace {

namespace ts = testing_support;
using Folder = ts::ScratchFolder;
using ts::contains;

void expect_clean_end(const ts::RunResult& r, const std::string& what) {
  EXPECT_FALSE(r.timed_out) << what << ": it did not end";
  EXPECT_EQ(r.exit_code, 0) << what << " (signal " << r.signal << ")";
  EXPECT_EQ(r.err, "") << what;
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

// ---- non-blocking standard input and output ------------------------------

// fifolifo's numbers come slowly through a pipe that is non-blocking on the
// program's side: a read that finds nothing yet waits, it is no end.
TEST(NonBlocking, SlowInputIsWaitedFor) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ts::RunOptions options;
  options.env = {ts::kKeepsMemory};
  options.directory = APPS_FIFOLIFO_DIR;
  options.stdin_fd = in[0];
  options.nonblocking_stdin = true;
  options.while_running = [&] {
    for (const char* piece : {"1 ", "2 ", "3 ", "/\n"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ssize_t ignored = write(in[1], piece, std::strlen(piece));
      (void)ignored;
    }
    close(in[1]);
  };
  ts::RunResult r = ts::run_program(FIFOLIFO, {}, options);
  expect_clean_end(r, "fifolifo fed slowly");
  EXPECT_TRUE(contains(r.out, u8" Опашката е: 1  2  3  \n Стекът е: 3  2  1  ")) << r.out;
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

  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  ts::RunOptions options;
  options.input = input;
  options.stdout_fd = out[1];
  options.nonblocking_stdout = true;
  std::string shown;
  options.while_running = [&] {
    shown = drain(out[0], 1);
    close(out[0]);
  };
  ts::RunResult r = ts::run_program(ORDERLAB, {}, options);
  expect_clean_end(r, "orderlab into a slow non-blocking pipe");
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

// 32 MB of 16-bit mono at 48 kHz.
void big_file(const Folder& f) {
  ASSERT_TRUE(ts::write_file(f / "start.wav",
                             con::sound::wav_bytes(48000, 1, 16, std::string(32u << 20, '\x10'))));
}

void shipped_file(const Folder& f) {
  ASSERT_TRUE(ts::write_file(f / "start.wav", ts::read_file(START_WAV)));
}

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
  ts::RunOptions options;
  options.input = "5 6 7 /\n";
  options.env = {ts::kKeepsMemory,
                 "ALSA_CONFIG_PATH=" +
                     ts::write_alsa_file_device(folder / "asound.conf", folder / "out.raw")};
  options.directory = folder.path;
  options.memory_limit = c.memory;
  options.stack_limit = c.stack;
  ts::RunResult r = ts::run_program(FIFOLIFO, {}, options);
  expect_clean_end(r, c.what);
  EXPECT_TRUE(contains(r.out, u8" Стекът е: 7  6  5  ")) << c.what << ": " << r.out;
  struct stat played {};
  EXPECT_EQ(stat((folder / "out.raw").c_str(), &played), 0) << c.what << ": a sound was played";
  EXPECT_GT(played.st_size, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSound, ::testing::ValuesIn(kSoundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                           return ts::test_name(info.param.what);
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
    options.env = {ts::kKeepsMemory, "ALSA_CONFIG_PATH=" + config};
    options.directory = APPS_FIFOLIFO_DIR;
    options.time_limit_seconds = 30;
    ts::RunResult result = ts::run_program(r.program, r.args, options);
    std::string what = std::string(r.program) + " with ALSA_CONFIG_PATH " + GetParam().what;
    expect_clean_end(result, what);
    EXPECT_TRUE(contains(result.out, r.shown)) << what;
    if (r.args.size() == 4) {
      EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2) << "two tones";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileConfiguration, ::testing::ValuesIn(kConfigCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) {
                           return ts::test_name(info.param.what);
                         });

}  // namespace
