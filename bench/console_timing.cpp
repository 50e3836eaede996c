// Measures how exactly the console layer keeps time and how fast its
// transcoding output path is, with the real programs on the terminal
// backend, and writes the figures as Markdown:
//   console_timing OUTPUT.md [listing]
// (with "listing", only the output path is measured)
// 1. Pause overshoot: many Sleep calls of 1, 50, 200, 500 and 3000 ms.
// 2. Tone length: Beep into an ALSA device that writes to a file, and with
//    no device that opens.
// 3. Paced runs: the wall time of whole runs of markbook2 and bitladder2,
//    output piped, against the sum of the pauses and tones their scripted
//    twins report for the same input.
// 4. The output path: orderlab adding and listing 200,000 numbers against
//    the same run written with scanf and printf.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "alsa_config.h"

namespace {

// The outcome of one child process. status stays -1 when a pipe could not be made or the child did
// not exit normally, and otherwise holds its exit code. out_bytes counts piped output whether or
// not the text is kept; out is filled only when the caller asks for it.
struct Run {
  std::string out;
  std::string err;
  std::size_t out_bytes = 0;
  int status = -1;
  double seconds = 0;
};

// The null device leaves the cost of a reader out of the time; the pipe includes it.
enum class Sink { devnull, pipe };

// Runs a program with standard input from a file and its output into
// /dev/null or through a pipe that is read as it comes.
Run spawn(const std::vector<std::string>& argv, const std::string& input_file, Sink sink,
          const std::vector<std::string>& env = {}, bool keep_out = false) {
  Run run;
  int out_pipe[2] = {-1, -1}, err_pipe[2];
  // O_CLOEXEC closes these pipe ends at execve, while the copies made by dup2 stay open. Without
  // it, children started at the same moment by other threads would inherit the write ends, and the
  // reader would see no end of file until those children had exited too.
  if (sink == Sink::pipe && pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return run;
  // Everything the child needs is made here: after fork only plain calls.
  std::vector<char*> args, envp;
  // The pointers borrow from argv and env, which outlive their use here. execve wants non-const
  // pointers but does not change the strings.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const char* in_path = input_file.empty() ? "/dev/null" : input_file.c_str();
  // The clock covers fork, exec, the program itself and the reading of its output to the end.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(in_path, O_RDONLY);
    dup2(in, 0);
    if (sink == Sink::pipe) {
      dup2(out_pipe[1], 1);
    } else {
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
    }
    dup2(err_pipe[1], 2);
    // execve does not search PATH, so argv[0] must be a path to the program.
    execve(args[0], args.data(), envp.data());
    // Reached only when execve failed. _exit leaves without flushing the stdio buffers copied from
    // the parent, and 127 is the shell's status for a command not found.
    _exit(127);
  }
  // The parent must drop its own write ends, or read would never report end of file and the loop
  // below would not finish.
  if (sink == Sink::pipe) close(out_pipe[1]);
  close(err_pipe[1]);
  // Both pipes are watched together. Reading one to its end first could leave the child blocked on
  // the other once that one is full.
  std::vector<pollfd> fds;
  if (sink == Sink::pipe) fds.push_back({out_pipe[0], POLLIN, 0});
  fds.push_back({err_pipe[0], POLLIN, 0});
  static char buffer[1 << 16];
  while (!fds.empty()) {
    // A signal can interrupt poll; the wait is then taken up again.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (std::size_t i = 0; i < fds.size();) {
      // Whatever event is reported leads to a read, not POLLIN alone: a pipe whose writer has gone
      // may report just POLLHUP, and read then returns 0.
      if (fds[i].revents == 0) {
        ++i;
        continue;
      }
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        // erase moves the next descriptor to index i, so i is not advanced here.
        fds.erase(fds.begin() + static_cast<long>(i));
        continue;
      }
      if (sink == Sink::pipe && fds[i].fd == out_pipe[0]) {
        run.out_bytes += static_cast<std::size_t>(n);
        if (keep_out) run.out.append(buffer, static_cast<std::size_t>(n));
      } else {
        run.err.append(buffer, static_cast<std::size_t>(n));
      }
      ++i;
    }
  }
  int status = 0;
  // This comes after the pipes are drained, because waiting earlier could deadlock with a child
  // blocked on a full pipe.
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Takes a copy because it sorts. An even count averages the middle two, so 10, 1, 3, 2 gives (2 +
// 3) / 2 = 2.5. No samples give 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double worst(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Reading stops at the first word that is not a number, so stray text shortens the list;
// measure_tones notices that by comparing the count.
std::vector<double> numbers_in(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

std::string fixed(double v, int decimals) {
  char s[64];
  std::snprintf(s, sizeof s, "%.*f", decimals, v);
  return s;
}

// This is text for the tables only: a missed bar does not set `problems` and so leaves the exit
// status alone.
std::string verdict(bool met) { return met ? "met" : "**missed**"; }

// The sections append their Markdown here, and main writes it out in one go at the end. Progress
// lines go to standard error instead.
std::ostringstream report;
bool problems = false;

void note_problem(const std::string& what) {
  report << "\n> Problem: " << what << "\n";
  problems = true;
}

std::string scratch_dir() {
  // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/console_timing.XXXXXX";
  return mkdtemp(tmpl);
}

void write_file(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so a program spawned afterwards
  // finds the text in the file.
  std::ofstream(path, std::ios::binary) << text;
}

std::size_t file_size(const std::string& path) {
  // Opening with ios::ate puts the position at the end, which makes tellg the size. A file that
  // does not open counts as 0 bytes.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

// Runs `jobs` in parallel, each on its own thread, and waits for all.
void in_parallel(std::vector<std::function<void()>> jobs) {
  std::vector<std::thread> threads;
  // Each thread gets its own copy of the job, but whatever the job captured by reference must stay
  // alive until the joins below.
  for (auto& job : jobs) threads.emplace_back(job);
  for (auto& t : threads) t.join();
}

// ---- 1. pauses ---------------------------------------------------------

struct PausePlan {
  int ms;
  int workers;  // probes running side by side
  int each;     // pauses per probe
};

std::vector<double> pause_samples(int ms, int workers, int each) {
  // One slot per probe, made before the threads start, so that each job writes its own element and
  // the outer vector never moves.
  std::vector<std::vector<double>> per(static_cast<std::size_t>(workers));
  std::vector<std::function<void()>> jobs;
  for (int w = 0; w < workers; ++w) {
    // w is captured by value because the jobs run after this loop has ended.
    jobs.push_back([&, w] {
      // Started a little apart, so that the probes do not all wake at once.
      std::this_thread::sleep_for(std::chrono::microseconds(700 * w));
      Run r = spawn({PAUSE_PROBE, "sleep", std::to_string(ms), std::to_string(each)}, "",
                    Sink::pipe, {}, true);
      if (r.status != 0 || !r.err.empty()) note_problem("pause probe failed: " + r.err);
      per[static_cast<std::size_t>(w)] = numbers_in(r.out);
    });
  }
  in_parallel(jobs);
  std::vector<double> all;
  for (auto& v : per) all.insert(all.end(), v.begin(), v.end());
  return all;
}

void measure_pauses() {
  report << "## Pause overshoot\n\n"
         << "`Sleep(ms)` timed inside a program on the terminal backend (steady clock "
            "around the call). Probes run side by side; a single probe at 50 ms is the "
            "control that side by side does not skew.\n\n"
         << "| requested ms | probes x pauses | median overshoot ms | worst overshoot ms | "
            "bar (median < 2, worst < 5) |\n|---:|---:|---:|---:|---|\n";
  // A probe makes its pauses one after another, so a row lasts about ms times each: 3 pauses of
  // 3000 ms take some 9 s, and 10 probes side by side bring 30 samples in that time.
  const std::vector<PausePlan> plans = {
      {1, 4, 250}, {50, 8, 25}, {50, 1, 40}, {200, 8, 10}, {500, 8, 6}, {3000, 10, 3}};
  for (const PausePlan& p : plans) {
    std::vector<double> us = pause_samples(p.ms, p.workers, p.each);
    // The probe prints microseconds, while the table and the bar are in milliseconds.
    double med = median(us) / 1000, top = worst(us) / 1000;
    // A negative overshoot means that a pause returned before its time. The median and the maximum
    // could both hide a single one, so the minimum is looked at separately.
    double low = us.empty() ? 0 : *std::min_element(us.begin(), us.end());
    if (low < 0) note_problem("a pause of " + std::to_string(p.ms) + " ms ended early");
    report << "| " << p.ms << " | " << p.workers << " x " << p.each << " | " << fixed(med, 3)
           << " | " << fixed(top, 3) << " | " << verdict(med < 2 && top < 5) << " |\n";
    std::cerr << "pauses of " << p.ms << " ms: done\n";
  }
  report << "\n";
}

// ---- 2. tones ----------------------------------------------------------

void measure_tones(const std::string& dir) {
  const int kCount = 10, kMs = 200;
  std::string raw = dir + "/tones.raw";
  std::string file_conf = dir + "/file.conf", none_conf = dir + "/none.conf";
  write_file(file_conf, testing_support::alsa_file_device(raw));
  write_file(none_conf, testing_support::kAlsaNoDevice);
  Run with_device, without;
  // The two probes get the same arguments and differ only in the configuration that
  // ALSA_CONFIG_PATH names.
  in_parallel({
      [&] {
        with_device = spawn({PAUSE_PROBE, "beep", "800", std::to_string(kMs), std::to_string(kCount)},
                            "", Sink::pipe, {"ALSA_CONFIG_PATH=" + file_conf}, true);
      },
      [&] {
        without = spawn({PAUSE_PROBE, "beep", "800", std::to_string(kMs), std::to_string(kCount)},
                        "", Sink::pipe, {"ALSA_CONFIG_PATH=" + none_conf}, true);
      },
  });
  report << "## Tone length\n\n`Beep(800, " << kMs << ")` " << kCount
         << " times in a row, timed inside the program; the first tone opens the device.\n\n"
         << "| device | first tone overshoot ms | median overshoot ms | worst overshoot ms | "
            "frames written |\n|---|---:|---:|---:|---:|\n";
  for (auto* run : {&with_device, &without}) {
    std::vector<double> us = numbers_in(run->out);
    if (run->status != 0 || !run->err.empty() || us.size() != kCount)
      note_problem("tone probe failed: " + run->err);
    if (us.empty()) continue;
    // The first tone also pays for opening the device, so it has a column of its own and stays out
    // of the median. The worst figure still covers all tones.
    std::vector<double> rest(us.begin() + 1, us.end());
    bool file = run == &with_device;
    // The frame count takes two bytes as a frame and expects 48 frames a millisecond, so 10 tones
    // of 200 ms are set against 10 * 48 * 200 = 96,000.
    report << "| " << (file ? "ALSA file device" : "none opens") << " | " << fixed(us[0] / 1000, 3)
           << " | " << fixed(median(rest) / 1000, 3) << " | " << fixed(worst(us) / 1000, 3) << " | "
           << (file ? std::to_string(file_size(raw) / 2) + " of " +
                          std::to_string(kCount * 48 * kMs)
                    : std::string("-"))
           << " |\n";
  }
  report << "\n";
  std::cerr << "tones: done\n";
}

// ---- 3. paced runs -----------------------------------------------------

// The pauses and tones of a run, from the markers of the scripted twin.
double specified_seconds(const std::string& scripted, const std::string& input, int* pauses,
                         int* tones) {
  Run r = spawn({scripted}, input, Sink::pipe, {}, true);
  // The first group is the kind and the second the length in milliseconds; the frequency of a tone
  // falls into the first. "{Sleep 500}{Beep 800 200}" thus adds up to 700 ms, one pause and one
  // tone, and returns 0.7.
  std::regex marker(R"(\{(Sleep|Beep \d+) (\d+)\})");
  double ms = 0;
  *pauses = *tones = 0;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), marker), end; it != end; ++it) {
    ms += std::stod((*it)[2]);
    // The conditional yields one of the two counters itself, so the increment reaches the caller's
    // variable.
    ++((*it)[1] == "Sleep" ? *pauses : *tones);
  }
  return ms / 1000;
}

struct Paced {
  std::string name, program, scripted, input;
};

void measure_paced_runs(const std::vector<Paced>& programs, const std::string& dir) {
  const int kRuns = 3;
  report << "## Paced runs\n\nWhole runs of the real programs, input from the transcript "
            "case named, output piped to a reader; "
         << kRuns << " runs side by side. Specified: the sum of the `{Sleep}` and `{Beep}` "
            "markers of the scripted twin on the same input. Bar: within 1 % + 0.2 s.\n\n"
         << "| program | input | pauses | tones | specified s | median wall s | worst wall s "
            "| worst over s | allowed s | bar |\n|---|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
  // measure_tones writes this file, so it has to run before this function and with the same
  // directory.
  std::string none_conf = dir + "/none.conf";
  for (const Paced& p : programs) {
    int pauses = 0, tones = 0;
    double want = specified_seconds(p.scripted, p.input, &pauses, &tones);
    std::vector<double> walls(kRuns);
    std::vector<std::function<void()>> jobs;
    for (int i = 0; i < kRuns; ++i) {
      jobs.push_back([&, i] {
        Run r = spawn({p.program}, p.input, Sink::pipe, {"ALSA_CONFIG_PATH=" + none_conf});
        if (r.status != 0 || !r.err.empty()) note_problem(p.name + " failed: " + r.err);
        walls[static_cast<std::size_t>(i)] = r.seconds;
      });
    }
    in_parallel(jobs);
    // The slowest run is held to the bar. A specified 60 s allows 60 * 0.01 + 0.2 = 0.8 s on top.
    double top = worst(walls), allowed = want * 0.01 + 0.2;
    // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    std::string case_name = p.input.substr(p.input.find_last_of('/') + 1);
    // A slowest run shorter than the specified sum misses the bar as well, since it cannot have
    // kept every pause and tone in full.
    report << "| " << p.name << " | " << case_name << " | " << pauses << " | " << tones << " | "
           << fixed(want, 3) << " | " << fixed(median(walls), 3) << " | " << fixed(top, 3) << " | "
           << fixed(top - want, 3) << " | " << fixed(allowed, 3) << " | "
           << verdict(top >= want && top - want <= allowed) << " |\n";
    std::cerr << p.name << ": done\n";
  }
  report << "\n";
}

// ---- 4. the output path ------------------------------------------------

void measure_listing(const std::string& dir) {
  const int kCount = 200000, kRuns = 15;
  // The fixed seed gives the same numbers in every measurement, and the cast to int mixes negative
  // ones in.
  std::mt19937 gen(40517845u);
  std::string numbers;
  for (int i = 0; i < kCount; ++i) numbers += std::to_string(static_cast<int>(gen())) + "\n";
  // The two inputs differ only in the menu choice 3 before the final 10, so the difference between
  // their run times is the cost of the listing.
  std::string listed = dir + "/listed.in", unlisted = dir + "/unlisted.in";
  write_file(listed, "1\n" + std::to_string(kCount) + "\n" + numbers + "3\n10\n");
  write_file(unlisted, "1\n" + std::to_string(kCount) + "\n" + numbers + "10\n");

  // Both print the same bytes, or the comparison means nothing.
  Run lab = spawn({ORDERLAB}, listed, Sink::pipe, {}, true);
  Run c = spawn({PRINTF_ORDERLAB}, listed, Sink::pipe, {}, true);
  if (lab.out != c.out || lab.out.empty())
    note_problem("orderlab and the printf program print different output");
  if (!lab.err.empty() || lab.status != 0) note_problem("orderlab failed: " + lab.err);

  // The timings for one kind of output, one entry per round in each vector.
  struct Row {
    const char* what;
    Sink sink;
    std::vector<double> lab, lab_unlisted, c, c_unlisted;
  };
  std::vector<Row> rows = {{"/dev/null", Sink::devnull, {}, {}, {}, {}},
                           {"pipe to a reader", Sink::pipe, {}, {}, {}, {}}};
  for (int i = 0; i < kRuns; ++i) {
    for (Row& row : rows) {  // interleaved, so that drift touches both alike
      row.lab.push_back(spawn({ORDERLAB}, listed, row.sink).seconds);
      row.c.push_back(spawn({PRINTF_ORDERLAB}, listed, row.sink).seconds);
      row.lab_unlisted.push_back(spawn({ORDERLAB}, unlisted, row.sink).seconds);
      row.c_unlisted.push_back(spawn({PRINTF_ORDERLAB}, unlisted, row.sink).seconds);
    }
  }
  report << "## Output path: 200,000 numbers\n\n"
         << "orderlab run with menu 1 (count " << kCount << " and the numbers), menu 3, menu 10; "
         << "the yardstick is a C program doing the same with `scanf` and `printf`, whose "
            "output is checked to be the same "
         << lab.out.size() << " bytes. Medians of " << kRuns << " interleaved runs. "
         << "\"Listing only\" is the run with menu 3 less the run without it. Bar: 1.2x.\n\n"
         << "| output to | orderlab s | printf s | ratio whole run | orderlab listing s | "
            "printf listing s | ratio listing | bar |\n|---|---:|---:|---:|---:|---:|---:|---|\n";
  for (const Row& row : rows) {
    double lab_s = median(row.lab), c_s = median(row.c);
    // Subtracting the run without the listing cancels start-up, reading and adding: 0.050 s less
    // 0.030 s leaves 0.020 s for the listing.
    double lab_list = lab_s - median(row.lab_unlisted), c_list = c_s - median(row.c_unlisted);
    double whole = lab_s / c_s, listing = c_list > 0 ? lab_list / c_list : 0;
    report << "| " << row.what << " | " << fixed(lab_s, 3) << " | " << fixed(c_s, 3) << " | "
           << fixed(whole, 2) << "x | " << fixed(lab_list, 3) << " | " << fixed(c_list, 3) << " | "
           << fixed(listing, 2) << "x | " << verdict(whole <= 1.2 && listing <= 1.2) << " |\n";
  }
  report << "\n";
  std::cerr << "listing: done\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool listing_only = argc == 3 && std::string(argv[2]) == "listing";
  if (argc != 2 && !listing_only) {
    std::cerr << "usage: console_timing OUTPUT.md [listing]\n";
    return 2;
  }
  std::string dir = scratch_dir();
  report << "# Console timing\n\n";
  if (listing_only) {
    measure_listing(dir);
    std::system(("rm -rf " + dir).c_str());
    write_file(argv[1], report.str());
    std::cout << report.str();
    return problems ? 1 : 0;
  }
  measure_pauses();
  // This must come before measure_paced_runs, which uses a configuration file written here.
  measure_tones(dir);
  std::vector<Paced> paced = {{"markbook2", MARKBOOK2, MARKBOOK2_SCRIPTED, MARKBOOK2_INPUT}};
#ifdef BITLADDER2
  paced.push_back({"bitladder2 (n = 3)", BITLADDER2, BITLADDER2_SCRIPTED, BITLADDER2_INPUT});
#endif
  measure_paced_runs(paced, dir);
  measure_listing(dir);
  // The inputs and configurations in the scratch directory are needed until the last section has
  // run.
  std::system(("rm -rf " + dir).c_str());
  write_file(argv[1], report.str());
  std::cout << report.str();
  // Status 1 reports failed probes or differing output, not a missed bar.
  return problems ? 1 : 0;
}
