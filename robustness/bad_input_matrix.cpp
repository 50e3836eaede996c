// The bad-input matrix: every program of the suite, on its scripted
// backend, meets each class of bad input at each of its prompts in turn,
// once with the input ending right there and once with the right answers
// to the later prompts following. Every run must end within a few seconds
// with status 0 and an empty standard error (so no sanitizer report).
//
//   bad_input_matrix [--jobs N] [--summary FILE] [--failures DIR]
//                    NAME=PROGRAM=DIRECTORY=KEEPS ...
//
// KEEPS is 1 for a program that keeps memory to its end on purpose (the
// leak checker is off for it). Every program named must have its answers
// beside its transcripts (read_answers). A failing run's whole input is saved in DIR as
// NAME.CLASS.atN[.rest].in, a ready transcript input for its owner.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace ts = testing_support;

namespace {

// The good answers of a program, one per prompt in the order it asks for
// them: transcripts/NAME/answers.txt in its folder, one answer a line. A
// program that reads nothing has an empty file: it still gets every class
// once, as if a learner typed ahead into a program that asks nothing.
bool read_answers(const std::string& directory, const std::string& name,
                  std::vector<std::string>& answers) {
  std::ifstream file(directory + "/transcripts/" + name + "/answers.txt", std::ios::binary);
  if (!file) return false;
  answers.clear();
  for (std::string line; std::getline(file, line);) answers.push_back(line);
  return true;
}

std::string random_bytes(unsigned seed, std::size_t count) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string repeated(const std::string& part, std::size_t times) {
  std::string all;
  all.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) all += part;
  return all;
}

struct BadInput {
  std::string name;
  std::string bytes;
};

// The classes of bad input; the end of input is the run with nothing after
// the good answers.
const std::vector<BadInput>& bad_inputs() {
  static const std::vector<BadInput> classes = {
      {"word", "abc"},
      {"cyrillic_word", "\xd0\xb4\xd1\x83\xd0\xbc\xd0\xb0"},
      {"past_int_max", "2147483648"},
      {"past_int_min", "-2147483649"},
      {"huge_number", "99999999999999999999999999"},
      {"negative", "-1"},
      {"zero", "0"},
      {"fraction", "2.5e300"},
      {"long_word", repeated("\xd0\x96", 5000) + repeated("w", 5000)},
      {"long_line", repeated("7 ab \xd0\xaf ", 3000)},
      {"nul", std::string("\0\0" "5\0" "x", 5)},
      {"invalid_utf8", "\xff\xfe\xc3\x28\xe2\x82\xc0\x80\xed\xa0\x80\xf8\x88\x80\x80\x80"},
      {"random_1", random_bytes(1, 3000)},
      {"random_2", random_bytes(2, 3000)},
      {"random_3", random_bytes(3, 20000)},
  };
  return classes;
}

struct Program {
  std::string name, path, directory;
  bool keeps_memory = false;
};

struct Run {
  const Program* program;
  std::string label;  // CLASS.atN[.rest]
  std::string input;
};

struct Outcome {
  bool ok = true;
  std::string why;
};

std::string visible(const std::string& bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F || c == '\\') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (bytes.size() > limit) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

std::vector<Run> runs_for(const Program& program, const std::vector<std::string>& answers) {
  std::vector<Run> runs;
  for (std::size_t at = 0; at <= answers.size(); ++at) {
    std::string before;
    for (std::size_t i = 0; i < at; ++i) before += answers[i] + "\n";
    std::string after;
    for (std::size_t i = at; i < answers.size(); ++i) after += answers[i] + "\n";
    std::string where = ".at" + std::to_string(at);
    runs.push_back({&program, "end_of_input" + where, before});
    for (const BadInput& bad : bad_inputs()) {
      runs.push_back({&program, bad.name + where, before + bad.bytes});
      runs.push_back({&program, bad.name + where + ".rest", before + bad.bytes + "\n" + after});
    }
  }
  return runs;
}

Outcome check(const Run& run, double seconds) {
  ts::RunOptions options;
  options.input = run.input;
  options.directory = run.program->directory;
  options.time_limit_seconds = seconds;
  options.env.push_back(ts::sanitizer_env(run.program->keeps_memory));
  ts::RunResult result = ts::run_program(run.program->path, {}, options);
  Outcome outcome;
  if (result.timed_out) {
    outcome = {false, "did not end within " + std::to_string(static_cast<int>(seconds)) + " s"};
  } else if (result.signal != 0) {
    outcome = {false, "ended by signal " + std::to_string(result.signal)};
  } else if (result.exit_code != 0) {
    outcome = {false, "exit status " + std::to_string(result.exit_code)};
  }
  if (!result.err.empty()) {
    outcome.ok = false;
    if (!outcome.why.empty()) outcome.why += "; ";
    outcome.why += "standard error: " + visible(result.err, 600);
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const double kSeconds = 5;
  unsigned jobs = std::max(2u, std::thread::hardware_concurrency());
  std::string summary_path, failures_dir;
  std::vector<Program> programs;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (arg == "--jobs" && a + 1 < argc) {
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++a])));
    } else if (arg == "--summary" && a + 1 < argc) {
      summary_path = argv[++a];
    } else if (arg == "--failures" && a + 1 < argc) {
      failures_dir = argv[++a];
    } else {
      std::size_t p1 = arg.find('='), p2 = arg.find('=', p1 + 1), p3 = arg.rfind('=');
      if (p1 == std::string::npos || p2 == std::string::npos || p3 == p2) {
        std::fprintf(stderr, "bad argument: %s (NAME=PROGRAM=DIRECTORY=KEEPS)\n", arg.c_str());
        return 2;
      }
      programs.push_back({arg.substr(0, p1), arg.substr(p1 + 1, p2 - p1 - 1),
                          arg.substr(p2 + 1, p3 - p2 - 1), arg.substr(p3 + 1) == "1"});
    }
  }

  std::vector<Run> runs;
  bool table_complete = true;
  for (const Program& program : programs) {
    std::vector<std::string> answers;
    if (!read_answers(program.directory, program.name, answers)) {
      std::printf("FAIL: %s has no transcripts/%s/answers.txt\n", program.name.c_str(),
                  program.name.c_str());
      table_complete = false;
      continue;
    }
    if (access(program.path.c_str(), X_OK) != 0) {
      std::printf("FAIL: %s is not built (%s)\n", program.name.c_str(), program.path.c_str());
      table_complete = false;
      continue;
    }
    std::vector<Run> more = runs_for(program, answers);
    runs.insert(runs.end(), more.begin(), more.end());
  }

  std::vector<Outcome> outcomes(runs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < runs.size(); i = next++)
        outcomes[i] = check(runs[i], kSeconds);
    });
  }
  for (std::thread& w : workers) w.join();
  // A run that missed the limit among many at once is run again alone (the
  // machine was busy, not the program): a program that really does not end
  // misses it again. Each such run says so, in a line "retried: ...".
  std::string report;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (outcomes[i].ok || outcomes[i].why.rfind("did not end", 0) != 0) continue;
    outcomes[i] = check(runs[i], kSeconds);
    report += "retried: " + runs[i].program->name + " " + runs[i].label + " " +
              "did not end within " + std::to_string(static_cast<int>(kSeconds)) + " s among " +
              std::to_string(jobs) + " runs at once; alone it " +
              (outcomes[i].ok ? "passed" : "failed") + "\n";
  }

  std::map<std::string, std::pair<int, int>> per_program;  // runs, passed
  int passed = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    auto& figures = per_program[run.program->name];
    ++figures.first;
    if (outcomes[i].ok) {
      ++figures.second;
      ++passed;
      continue;
    }
    report += "FAIL: " + run.program->name + " " + run.label + ": " + outcomes[i].why +
              "\n  input: " + visible(run.input, 300) + "\n";
    if (!failures_dir.empty()) {
      std::ofstream(failures_dir + "/" + run.program->name + "." + run.label + ".in",
                    std::ios::binary)
          << run.input;
    }
  }
  for (const auto& [name, figures] : per_program)
    report += "  " + name + ": " + std::to_string(figures.first) + " runs, " +
              std::to_string(figures.second) + " passed\n";
  report += "bad-input matrix: " + std::to_string(runs.size()) + " runs, " +
            std::to_string(passed) + " passed (" + std::to_string(programs.size()) +
            " programs)\n";
  std::fputs(report.c_str(), stdout);
  if (!summary_path.empty()) std::ofstream(summary_path) << report;
  return table_complete && passed == static_cast<int>(runs.size()) ? 0 : 1;
}
