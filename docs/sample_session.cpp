// Sample sessions for the documentation: a program of the suite run with
// typed answers, written down as a learner sees it at a terminal, every
// answer just after the prompt it answers and followed by its line end.
//
// The program's standard input is a pipe that gets one typed line at a
// time, and only when the program waits for it: blocked in read() on its
// standard input with nothing left in the pipe. The console layer flushes
// all output before every read, so what it printed up to then is the
// screen at that prompt.
//
//   sample_session [options] PROGRAM            prints the session
//   sample_session [options] --write DOC PROGRAM
//       puts the session into the text block that the page DOC holds
//       between its "<!-- sample begin ... -->" and "<!-- sample end -->"
//   sample_session [options] --check DOC PROGRAM
//       runs it again and compares the session with that block: exit 1 and
//       the first line that differs when they do not agree
//
// The begin comment may name, after "varies:", the kinds of text that
// change from run to run; they are compared by kind only: addresses (0x
// and hexadecimal digits, or a decimal number of ten digits or more) and
// cards (a card's name in its field, such as " Ace of Spades  ").
//
// Options:
//   --input FILE     the typed lines (none: nothing is typed)
//   --dir DIR        where the program runs (its own files are there)
//   --strip-markers  drops the markers of the scripted console backend
//                    ({Sleep 3000}, {cls}, ...): what is left is the text
//                    the terminal build prints when its output is a pipe
//   --time-limit S   seconds before the run counts as hung (default 120)
//   --keeps-memory   the program keeps memory to its end on purpose: the
//                    leak checker of a sanitized build is off for it
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string input_file;
  std::string directory;
  std::string check_doc;
  std::string write_doc;
  std::string program;
  bool strip_markers = false;
  bool keeps_memory = false;
  double time_limit = 120;
};

struct Session {
  std::string text;    // what the learner sees, answers included
  std::string err;     // standard error (must stay empty)
  int status = -1;     // exit status, -1 when it did not exit normally
  bool timed_out = false;
};

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  out = all.str();
  return true;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Whether the process waits in read() on its standard input. The kernel
// reports the system call only while the process is blocked in it.
bool waits_for_input(pid_t pid) {
  std::string state;
  if (!read_file("/proc/" + std::to_string(pid) + "/syscall", state)) return false;
  std::istringstream fields(state);
  std::string number, first_argument;
  fields >> number >> first_argument;
  return number == std::to_string(SYS_read) && first_argument == "0x0";
}

// Everything the pipe holds now, without waiting.
void drain(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;  // empty for now (EAGAIN) or closed
  }
}

Session run_session(const Options& options, const std::vector<std::string>& typed) {
  Session session;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return session;
  pid_t pid = fork();
  if (pid < 0) return session;
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      close(fd);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    std::string asan = "detect_leaks=";
    asan += options.keeps_memory ? "0" : "1";
    if (const char* existing = std::getenv("ASAN_OPTIONS")) asan = std::string(existing) + ":" + asan;
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    execl(options.program.c_str(), options.program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // in_pipe[0] stays open here too: it tells how much typed text the
  // program has not read yet.
  close(out_pipe[1]);
  close(err_pipe[1]);
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);

  std::size_t next = 0;
  bool input_open = true;
  int status = 0;
  bool ended = false;
  const double deadline = now_seconds() + options.time_limit;
  while (!ended) {
    pollfd watch[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    poll(watch, 2, 2);
    drain(out_pipe[0], session.text);
    drain(err_pipe[0], session.err);
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended = true;
      break;
    }
    if (now_seconds() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      session.timed_out = true;
      ended = true;
      break;
    }
    if (!input_open) continue;
    int unread = 0;
    if (ioctl(in_pipe[0], FIONREAD, &unread) != 0 || unread > 0) continue;
    if (!waits_for_input(pid)) continue;
    // It waits, and everything it printed before the read is in the pipe.
    drain(out_pipe[0], session.text);
    if (next < typed.size()) {
      std::string line = typed[next++] + "\n";
      session.text += line;  // the terminal's echo
      ssize_t written = write(in_pipe[1], line.data(), line.size());
      (void)written;
    } else {
      close(in_pipe[1]);  // end of input
      input_open = false;
    }
  }
  if (input_open) close(in_pipe[1]);
  close(in_pipe[0]);
  drain(out_pipe[0], session.text);
  drain(err_pipe[0], session.err);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (!session.timed_out && WIFEXITED(status)) session.status = WEXITSTATUS(status);
  return session;
}

bool starts_with(const std::string& text, std::size_t at, const std::string& word) {
  return text.compare(at, word.size(), word) == 0;
}

// Drops every marker of the scripted backend: "{" and the name of a console
// operation, its arguments, "}" on the same line.
std::string strip_markers(const std::string& text) {
  static const char* const kNames[] = {"attr", "goto", "codepage", "title", "Beep",
                                       "Sleep", "PlaySound", "getch", "system", "cls",
                                       "color", "pause", "chcp", "mode", "locale"};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      std::size_t close = text.find_first_of("}\n", i);
      bool marker = false;
      if (close != std::string::npos && text[close] == '}') {
        for (const char* name : kNames) {
          std::size_t end = i + 1 + std::strlen(name);
          if (starts_with(text, i + 1, name) && (end == close || text[end] == ' ')) marker = true;
        }
      }
      if (marker) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An address: 0x and hexadecimal digits, or ten decimal digits or more.
// Its length from `at`, or 0.
std::size_t address_at(const std::string& text, std::size_t at) {
  if (at > 0 && (is_hex(text[at - 1]) || text[at - 1] == 'x')) return 0;  // inside a word
  if (starts_with(text, at, "0x")) {
    std::size_t end = at + 2;
    while (end < text.size() && is_hex(text[end])) ++end;
    if (end > at + 2) return end - at;
  }
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - at >= 10 ? end - at : 0;
}

// A card's name with the blanks of its field around it, such as
// "  Ace of Spades  ". Its length from `at`, or 0.
std::size_t card_at(const std::string& text, std::size_t at) {
  static const char* const kFaces[] = {"Ace",  "Deuce", "Three", "Four", "Five",
                                       "Six",  "Seven", "Eight", "Nine", "Ten",
                                       "Jack", "Queen", "King"};
  static const char* const kSuits[] = {"Hearts", "Diamonds", "Clubs", "Spades"};
  if (at > 0 && text[at - 1] == ' ') return 0;  // the blanks before belong to it
  std::size_t i = at;
  while (i < text.size() && text[i] == ' ') ++i;
  for (const char* face : kFaces) {
    if (!starts_with(text, i, face) || !starts_with(text, i + std::strlen(face), " of ")) continue;
    std::size_t suit_at = i + std::strlen(face) + 4;
    for (const char* suit : kSuits) {
      if (!starts_with(text, suit_at, suit)) continue;
      std::size_t end = suit_at + std::strlen(suit);
      while (end < text.size() && text[end] == ' ') ++end;
      return end - at;
    }
  }
  return 0;
}

// Text that changes from run to run, replaced by the name of its kind.
std::string mask(const std::string& text, const std::vector<std::string>& varies) {
  bool addresses = false, cards = false;
  for (const std::string& kind : varies) {
    addresses = addresses || kind == "addresses";
    cards = cards || kind == "cards";
  }
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    if (addresses && (length = address_at(text, i)) > 0) {
      out += "<address>";
    } else if (cards && (length = card_at(text, i)) > 0) {
      out += "<card>";
    } else {
      out += text[i];
      length = 1;
    }
    i += length;
  }
  return out;
}

// Where a documentation page holds its sample: the text between the line
// "```text" after the begin comment and the line "```" before the end
// comment, and the kinds of varying text that the begin comment names.
struct SampleBlock {
  std::size_t from = 0, to = 0;  // the sample is doc[from, to)
  std::vector<std::string> varies;
};

bool find_sample(const std::string& doc, SampleBlock& block, std::string& error) {
  const std::string begin = "<!-- sample begin", end = "\n<!-- sample end -->";
  const std::string open = "\n```text\n", close = "```\n";
  std::size_t b = doc.find(begin);
  std::size_t e = doc.find(end);
  if (b == std::string::npos || e == std::string::npos || e < b) {
    error = "no \"<!-- sample begin\" ... \"<!-- sample end -->\" comments";
    return false;
  }
  std::size_t comment_end = doc.find("-->", b);
  std::string comment = doc.substr(b, comment_end - b);
  std::size_t v = comment.find("varies:");
  if (v != std::string::npos) {
    std::istringstream kinds(comment.substr(v + 7));
    std::string kind;
    while (kinds >> kind) {
      if (kind != "addresses" && kind != "cards") {
        error = "unknown kind of varying text \"" + kind + "\"";
        return false;
      }
      block.varies.push_back(kind);
    }
  }
  std::size_t o = doc.find(open, comment_end);
  if (o == std::string::npos || o > e) {
    error = "no \"```text\" block in the sample";
    return false;
  }
  block.from = o + open.size();
  // The closing fence is the last line before the end comment.
  if (e + 1 < block.from + close.size() ||
      doc.compare(e + 1 - close.size(), close.size(), close) != 0) {
    error = "the sample's text block is not closed just before the end comment";
    return false;
  }
  block.to = e + 1 - close.size();
  return true;
}

std::string trim_final_line_ends(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--input") {
      if (!value(options.input_file)) return false;
    } else if (arg == "--dir") {
      if (!value(options.directory)) return false;
    } else if (arg == "--check") {
      if (!value(options.check_doc)) return false;
    } else if (arg == "--keeps-memory") {
      options.keeps_memory = true;
    } else if (arg == "--strip-markers") {
      options.strip_markers = true;
    } else if (arg == "--write") {
      if (!value(options.write_doc)) return false;
    } else if (arg == "--time-limit") {
      std::string seconds;
      if (!value(seconds)) return false;
      options.time_limit = std::atof(seconds.c_str());
    } else if (options.program.empty() && arg.rfind("--", 0) != 0) {
      options.program = arg;
    } else {
      return false;
    }
  }
  return !options.program.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr << "usage: sample_session [--input FILE] [--dir DIR] [--strip-markers] [--keeps-memory]\n"
                 "         [--time-limit S] [--write DOC | --check DOC] PROGRAM\n";
    return 2;
  }
  // The program is started after the change of folder.
  if (char* full = realpath(options.program.c_str(), nullptr)) {
    options.program = full;
    std::free(full);
  }
  std::vector<std::string> typed;
  if (!options.input_file.empty()) {
    std::string input;
    if (!read_file(options.input_file, input)) {
      std::cerr << "cannot read " << options.input_file << "\n";
      return 2;
    }
    typed = split_lines(input);
  }

  Session session = run_session(options, typed);
  if (options.strip_markers) session.text = strip_markers(session.text);
  if (session.timed_out || session.status != 0 || !session.err.empty()) {
    std::cerr << options.program << ": "
              << (session.timed_out ? "did not end in time"
                                    : "ended with status " + std::to_string(session.status))
              << (session.err.empty() ? "" : ", standard error:\n" + session.err) << "\n";
    return 1;
  }

  if (options.check_doc.empty() && options.write_doc.empty()) {
    std::cout << session.text;
    return 0;
  }

  const std::string& doc_path = options.write_doc.empty() ? options.check_doc : options.write_doc;
  std::string doc, error;
  SampleBlock block;
  if (!read_file(doc_path, doc)) error = "cannot be read";
  if (!error.empty() || !find_sample(doc, block, error)) {
    std::cerr << doc_path << ": " << error << "\n";
    return 1;
  }

  if (!options.write_doc.empty()) {
    std::string text = trim_final_line_ends(session.text) + "\n";
    if (text.find("\n```") != std::string::npos || text.rfind("```", 0) == 0) {
      std::cerr << doc_path << ": the session holds a fence line and cannot be shown\n";
      return 1;
    }
    doc.replace(block.from, block.to - block.from, text);
    std::ofstream out(doc_path, std::ios::binary | std::ios::trunc);
    out << doc;
    return out.good() ? 0 : 1;
  }

  std::string sample = doc.substr(block.from, block.to - block.from);
  std::vector<std::string> want = split_lines(mask(trim_final_line_ends(sample), block.varies));
  std::vector<std::string> got =
      split_lines(mask(trim_final_line_ends(session.text), block.varies));
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w != nullptr && g != nullptr && *w == *g) continue;
    std::cerr << doc_path << ": the sample no longer matches what " << options.program
              << " prints, from line " << i + 1 << "\n"
              << "  sample:  " << (w ? "\"" + *w + "\"" : "(nothing more)") << "\n"
              << "  printed: " << (g ? "\"" + *g + "\"" : "(nothing more)") << "\n"
              << "If the change is meant, make the samples again: docs/make_samples.sh\n";
    return 1;
  }
  return 0;
}
