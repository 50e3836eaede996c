// The transcript runner's verdict on a run through an emulator: a run whose
// Wine is itself killed by a signal is made once more, and says so; any
// other emulator killed by a signal, and a program's own failure, with or
// without an emulator, are never retried.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "process.h"
#include "test_helpers.h"

namespace {

namespace ts = testing_support;

struct RetryCase {
  const char* what;
  // A shell script standing in for the emulator ($1 is the program) or,
  // with no emulator, for the program; FLAG is the path of a file that
  // it can leave to know that it ran before.
  const char* script;
  const char* emulator;  // the emulator's name, or nullptr: no emulator
  bool passes;
  int retries;  // "retried:" lines in the verdict
};

const char kCrashOnce[] = "if [ -e FLAG ]; then exec \"$1\"; fi; touch FLAG; kill -SEGV $$";

const RetryCase kCases[] = {
    {"Wine crashes once", kCrashOnce, "/usr/bin/wine", true, 1},
    {"Wine crashes every time", "kill -SEGV $$", "wine", false, 1},
    {"another emulator crashes once", kCrashOnce, "/usr/bin/node", false, 0},
    {"the program fails under Wine", "\"$1\" >/dev/null; exit 3", "wine", false, 0},
    {"the program ends by a signal", "kill -SEGV $$", nullptr, false, 0},
    {"Wine runs the program", "exec \"$1\"", "wine", true, 0},
};

std::string replaced(std::string text, const std::string& word, const std::string& by) {
  for (std::size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + by.size()))
    text.replace(at, word.size(), by);
  return text;
}

class Retry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(Retry, OnlyWineKilledBySignalIsRetried) {
  const RetryCase& c = GetParam();
  ts::ScratchFolder folder("transcript_test");
  ASSERT_TRUE(ts::write_file(folder / "case.in", "hello\n"));
  ASSERT_TRUE(ts::write_file(folder / "case.out", "hello\n"));
  const std::string script = replaced(c.script, "FLAG", folder / "ran");
  std::vector<std::string> args;
  if (c.emulator) {
    args = {"--wrapper", "/bin/sh", "--wrapper", "-c", "--wrapper", script, "--wrapper",
            c.emulator, "/bin/cat"};
  } else {
    ASSERT_TRUE(ts::write_file(folder / "program", "#!/bin/sh\n" + script + "\n"));
    ASSERT_EQ(chmod((folder / "program").c_str(), 0700), 0);
    args = {folder / "program"};
  }
  args.push_back(folder / "case.in");
  args.push_back(folder / "case.out");
  ts::RunResult r = ts::run_program(TRANSCRIPT, args, {});
  EXPECT_EQ(r.exit_code, c.passes ? 0 : 1) << c.what << ":\n" << r.out;
  int retries = 0;
  for (std::size_t at = r.out.find("retried: "); at != std::string::npos;
       at = r.out.find("retried: ", at + 1))
    ++retries;
  EXPECT_EQ(retries, c.retries) << c.what << ":\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Runs, Retry, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RetryCase>& info) {
                           return ts::test_name(info.param.what);
                         });

}  // namespace
