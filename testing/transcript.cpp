// Runs one whole-program transcript case:
//   transcript [--valgrind VALGRIND] [--keeps-memory] [--wrapper WORD]...
//              PROGRAM CASE.in CASE.out
// The program reads CASE.in (none when it does not exist) and must exit
// with status 0 in time, write nothing to standard error, and write
// exactly CASE.out (holes allowed, see expect.h). With TRANSCRIPT_SAVE set
// to a folder, the actual output is also saved there as CASE.actual.
// With --valgrind the program runs under memcheck, whose findings (invalid
// reads and writes, use of unset values, definite leaks unless the program
// keeps its memory) fail the case; its own messages go to a file, so the
// program's standard error is still checked as it stands. The --wrapper
// words, in order, start the program (an emulator such as wine or node, for
// a cross-built program). Wine that is itself killed by a signal has
// crashed on its own, before the program could end (a Windows program's own
// crash under Wine ends Wine with a status, never a signal): that run is
// made once more, and the case says so in a line "retried: ...". Any other
// emulator killed by a signal fails the case: there the signal is the
// program's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "expect.h"
#include "process.h"
#include "scratch_folder.h"

namespace ts = testing_support;

namespace {

std::string visible(const std::string& line) {
  std::string out;
  for (unsigned char c : line) {
    if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
  bool keeps_memory = false;
  std::string valgrind;
  std::vector<std::string> wrapper;
  int a = 1;
  for (; a < argc; ++a) {
    if (a + 1 < argc && std::strcmp(argv[a], "--valgrind") == 0) {
      valgrind = argv[++a];
    } else if (a + 1 < argc && std::strcmp(argv[a], "--wrapper") == 0) {
      wrapper.push_back(argv[++a]);
    } else if (std::strcmp(argv[a], "--keeps-memory") == 0) {
      keeps_memory = true;
    } else {
      break;
    }
  }
  if (argc - a != 3) {
    std::fprintf(stderr,
                 "usage: transcript [--valgrind VALGRIND] [--keeps-memory] [--wrapper WORD]... "
                 "PROGRAM CASE.in CASE.out\n");
    return 2;
  }
  std::string program = argv[a], input_path = argv[a + 1], expected_path = argv[a + 2];

  ts::RunOptions options;
  options.input = ts::read_file(input_path);
  options.env.push_back(ts::sanitizer_env(keeps_memory));
  // memcheck's own report, and the status it ends with when it found errors.
  const int kMemcheckFound = 86;
  std::string memcheck_log;
  std::unique_ptr<ts::ScratchFolder> scratch;  // for memcheck's report
  std::string run_path = program;
  std::vector<std::string> run_args;
  if (!valgrind.empty()) {
    scratch = std::make_unique<ts::ScratchFolder>("transcript");
    memcheck_log = *scratch / "memcheck.log";
    run_path = valgrind;
    run_args = {"-q", "--error-exitcode=" + std::to_string(kMemcheckFound),
                "--track-origins=yes", "--log-file=" + memcheck_log};
    if (keeps_memory) {
      run_args.push_back("--leak-check=no");
    } else {
      run_args.insert(run_args.end(), {"--leak-check=full", "--show-leak-kinds=definite",
                                       "--errors-for-leak-kinds=definite"});
    }
    run_args.push_back(program);
    options.time_limit_seconds = 100;
  }
  if (!wrapper.empty()) {
    // An emulator (Wine, Node) starts far slower than the program runs,
    // the more so among many at once on a busy machine: the limit only
    // tells a program that never ends from one that does.
    options.time_limit_seconds = 45;  // within CTest's 60
    run_args.insert(run_args.begin(), run_path);
    run_args.insert(run_args.begin(), wrapper.begin() + 1, wrapper.end());
    run_path = wrapper.front();
  }
  ts::RunResult run = ts::run_program(run_path, run_args, options);
  if (!wrapper.empty() && run.signal != 0 && !run.timed_out && base_name(wrapper.back()).rfind("wine", 0) == 0) {
    std::printf("retried: Wine (%s) was killed by signal %d on its own, not by the program's end\n",
                wrapper.back().c_str(), run.signal);
    run = ts::run_program(run_path, run_args, options);
  }
  std::string memcheck_report;
  if (!memcheck_log.empty()) {
    memcheck_report = ts::read_file(memcheck_log);
  }

  if (const char* save = std::getenv("TRANSCRIPT_SAVE")) {
    std::ofstream(std::string(save) + "/" + base_name(expected_path) + ".actual",
                  std::ios::binary)
        << run.out;
  }

  bool ok = true;
  if (run.timed_out) {
    std::printf("FAIL: did not end within the time limit\n");
    ok = false;
  } else if (run.signal != 0) {
    std::printf("FAIL: ended by signal %d\n", run.signal);
    ok = false;
  } else if (!valgrind.empty() && (run.exit_code == kMemcheckFound || !memcheck_report.empty())) {
    std::printf("FAIL: memcheck found errors:\n%s\n", memcheck_report.c_str());
    ok = false;
  } else if (run.exit_code != 0) {
    std::printf("FAIL: exit status %d, expected 0\n", run.exit_code);
    ok = false;
  }
  if (!run.err.empty()) {
    std::printf("FAIL: standard error is not empty:\n%s\n", run.err.c_str());
    ok = false;
  }
  std::ifstream probe(expected_path);
  if (!probe) {
    std::printf("FAIL: cannot read %s\n", expected_path.c_str());
    return 1;
  }
  ts::Mismatch m = ts::compare_transcript(ts::read_file(expected_path), run.out);
  if (m.found) {
    std::printf("FAIL: output differs at line %d\n  expected: %s\n  actual:   %s\n", m.line,
                visible(m.expected).c_str(), visible(m.actual).c_str());
    ok = false;
  }
  if (ok) std::printf("ok: %zu bytes of output as expected\n", run.out.size());
  return ok ? 0 : 1;
}
