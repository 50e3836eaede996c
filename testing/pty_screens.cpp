// A program run in a pseudo-terminal with keys typed at its waits, and the
// terminal's screen written down at every wait and at the end, as JSON, so
// that another console (the lesson page) can be compared with it cell by
// cell.
//
//   pty_screens [--dir DIR] [--columns N] [--rows N] [--time-limit S] PROGRAM < KEYS
//
// KEYS holds what is typed at the waits, one line each: "L" and the bytes
// typed at the next line prompt, or "K" and those typed at the next key
// wait, in hexadecimal ("L 610d" is a and Enter, "L 1a0d" Ctrl+Z and Enter,
// "K 1b5b41" the up arrow). A wait is the program asleep in a read of its
// standard input (or a poll on it) with nothing typed left unread; it is a
// key wait when the terminal's line editing is off. Once the lines for a
// kind of wait have run out, Ctrl+D is typed at a line prompt and Enter at
// a key wait; after 300 waits the program is ended and counts as stuck.
//
// The output: {"screens": [SCREEN...], "status": N, "signal": N, "stuck": B}
// with SCREEN = {"at": "line"|"key"|"end", "title", "windowFg", "windowBg",
// "cursor": [row, column], "rows": [text...], "colours": [[[count, fg, bg,
// bold]...]...]}, rows and colours of the window only; colours -1 for the
// window's own, 0-15 the ANSI colours in SGR order.
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "alsa_config.h"
#include "process.h"
#include "pty_session.h"
#include "scratch_folder.h"
#include "screen_model.h"

namespace {

namespace ts = testing_support;

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string json_screen(const ts::Snapshot& shot, const char* at) {
  std::ostringstream out;
  out << "{\"at\":\"" << at << "\",\"title\":" << json_string(shot.title)
      << ",\"windowFg\":" << json_string(shot.window_fg)
      << ",\"windowBg\":" << json_string(shot.window_bg) << ",\"cursor\":[" << shot.cursor_row
      << "," << shot.cursor_column << "],\"rows\":[";
  for (std::size_t r = 0; r < shot.window.size(); ++r) {
    std::string text;
    for (const ts::Cell& cell : shot.window[r]) text += cell.glyph;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << (r ? "," : "") << json_string(text);
  }
  out << "],\"colours\":[";
  for (std::size_t r = 0; r < shot.window.size(); ++r) {
    out << (r ? "," : "") << "[";
    const ts::Row& row = shot.window[r];
    for (std::size_t c = 0; c < row.size();) {
      std::size_t end = c;
      while (end < row.size() && row[end].fg == row[c].fg && row[end].bg == row[c].bg &&
             row[end].bold == row[c].bold)
        ++end;
      out << (c ? "," : "") << "[" << end - c << "," << row[c].fg << "," << row[c].bg << ","
          << (row[c].bold ? 1 : 0) << "]";
      c = end;
    }
    out << "]";
  }
  out << "]}";
  return out.str();
}

// The keys of `bytes`, one at a time as a learner types them: an escape
// sequence whole, a UTF-8 letter whole.
std::vector<std::string> split_keys(const std::string& bytes) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i + 1;
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && end < bytes.size() && (bytes[end] == '[' || bytes[end] == 'O')) {
      ++end;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e && bytes[end - 1] != 0x1b)) ++end;
      if (end < bytes.size()) ++end;
    } else if (c >= 0xc0) {
      while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80) ++end;
    }
    keys.push_back(bytes.substr(i, end - i));
    i = end;
  }
  return keys;
}

std::string unhex(const std::string& line) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < line.size(); i += 2)
    bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory, program;
  int columns = 80, rows = 25;
  double time_limit = 120;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) directory = argv[++i];
    else if (a == "--columns" && i + 1 < argc) columns = std::atoi(argv[++i]);
    else if (a == "--rows" && i + 1 < argc) rows = std::atoi(argv[++i]);
    else if (a == "--time-limit" && i + 1 < argc) time_limit = std::atof(argv[++i]);
    else program = a;
  }
  if (program.empty()) {
    std::cerr << "usage: pty_screens [--dir DIR] [--columns N] [--rows N] PROGRAM < KEYS\n";
    return 2;
  }
  if (char* full = realpath(program.c_str(), nullptr)) {  // it starts in DIR
    program = full;
    std::free(full);
  }
  std::vector<std::string> lines, keys;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.size() < 2) continue;
    (line[0] == 'K' ? keys : lines).push_back(unhex(line.substr(2)));
  }

  ts::ScratchFolder scratch("pty_screens");
  const std::string alsa = scratch / "asound.conf";
  if (!ts::write_file(alsa, ts::kAlsaNoDevice)) return 2;

  ts::PtySession session;
  if (!session.start(program, {"ALSA_CONFIG_PATH=" + alsa, ts::kKeepsMemory}, directory, columns,
                     rows))
    return 2;
  ts::ScreenModel screen(columns, rows);
  std::size_t fed = 0;
  double last_output = now();
  auto take_in = [&](double seconds) {
    session.take_output(static_cast<int>(seconds * 1000));
    if (session.output().size() > fed) {
      screen.feed(session.output().substr(fed));
      fed = session.output().size();
      last_output = now();
    }
  };

  std::vector<std::string> screens;
  std::size_t next_line = 0, next_key = 0;
  bool stuck = false;
  const double deadline = now() + time_limit;
  int status = -1, signal_number = 0;
  for (;;) {
    take_in(0.005);
    if (session.has_exited()) break;
    if (now() > deadline) {
      stuck = true;
      break;
    }
    if (session.unread_keys() != 0) continue;
    if (!session.waits_for_input() || now() - last_output < 0.05) continue;
    take_in(0.01);
    if (!session.waits_for_input() || now() - last_output < 0.05) continue;
    bool line = (session.modes().c_lflag & ICANON) != 0;
    screens.push_back(json_screen(screen.snapshot(), line ? "line" : "key"));
    if (screens.size() > 300) {
      stuck = true;
      break;
    }
    std::string step;
    if (line) step = next_line < lines.size() ? lines[next_line++] : "\x04";
    else step = next_key < keys.size() ? keys[next_key++] : "\r";
    // Each key once the program has done with the one before: taken it
    // and come to a wait (or its end) again, or gone on for a while.
    for (const std::string& key : split_keys(step)) {
      session.send(key);
      const double until = now() + 2;
      while (now() < until) {
        take_in(0.005);
        if (session.has_exited()) break;
        if (session.unread_keys() == 0 && session.waits_for_input() && now() - last_output > 0.03)
          break;
      }
    }
  }
  if (stuck) session.kill_with(SIGKILL);
  status = session.wait_exit(5, &signal_number);
  take_in(0.05);
  screens.push_back(json_screen(screen.snapshot(), "end"));

  std::cout << "{\"screens\":[";
  for (std::size_t i = 0; i < screens.size(); ++i) std::cout << (i ? ",\n" : "\n") << screens[i];
  std::cout << "],\n\"status\":" << status << ",\"signal\":" << signal_number
            << ",\"stuck\":" << (stuck ? "true" : "false") << ",\"unused\":"
            << lines.size() - next_line + keys.size() - next_key << "}\n";
  return 0;
}
