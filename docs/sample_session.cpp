// Sample sessions and screenshots for the documentation: a program of the
// suite run in a pseudo-terminal with typed answers, its output fed to a
// model of the terminal's screen, and the screen written down as the
// learner sees it: every screen that a clear wiped away, then the screen
// at the end.
//
// An answer is typed only when the program waits for it: blocked in read()
// on the terminal with nothing typed left unread. At a line prompt the
// next line of the input file is typed with Enter (the terminal echoes
// it); when the lines have run out, Ctrl+D ends the input. At a key wait
// (the terminal in raw mode) Enter is pressed, and no line is used.
//
//   sample_session [options] PROGRAM            prints the session
//   sample_session [options] --write DOC PROGRAM
//       puts the session into the text block that the page DOC holds
//       between its "<!-- sample begin ... -->" and "<!-- sample end -->"
//   sample_session [options] --check DOC PROGRAM
//       runs it again and compares the session with that block: exit 1 and
//       the first line that differs when they do not agree
//   sample_session [options] --svg FILE [--shot-text TEXT] [--shot N] PROGRAM
//       draws the window at one moment as an SVG picture: the moments are
//       every wait for input and every pause in the output of a quarter
//       second (the end only when there was none); the N-th of those whose
//       screen shows TEXT (default: the last one, -1; 1 is the first)
//
// Options:
//   --input FILE     the typed lines (none: nothing is typed)
//   --dir DIR        where the program runs (its own files are there)
//   --columns N, --rows N  the terminal's size (default 80 x 25, the
//                    console window the programs were written for)
//   --time-limit S   seconds before the run counts as hung (default 120)
//   --keeps-memory   the program keeps memory to its end on purpose: the
//                    leak checker of a sanitized build is off for it
//   --varies KIND    text of this kind changes from run to run (its
//                    declaration's VARIES), so --check compares it by kind
//                    only: addresses (0x and hexadecimal digits, or a
//                    decimal number of ten digits or more) or cards (a
//                    card's name in its field, such as " Ace of Spades  ")
//
// The program gets an ALSA configuration without a sound device, so its
// tones are the terminal's bell and a silent wait of their length.
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

struct Options {
  std::string input_file;
  std::string directory;
  std::string check_doc;
  std::string write_doc;
  std::string svg_file;
  std::string shot_text;
  int shot = -1;
  std::string program;
  int columns = 80, rows = 25;
  bool keeps_memory = false;
  double time_limit = 120;
  std::vector<std::string> varies;
};

struct Session {
  std::vector<ts::Snapshot> screens;  // each wiped by a clear, then the last one
  std::vector<ts::Snapshot> moments;  // at each wait and each pause in the output
  std::string err;                      // standard error (must stay empty)
  int status = -1;                      // exit status, -1 when it did not exit normally
  bool timed_out = false;
};

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

Session run_session(const Options& options, const std::vector<std::string>& typed) {
  Session session;
  ts::ScratchFolder scratch("sample_session");
  const std::string alsa_conf = scratch / "asound.conf";
  if (!ts::write_file(alsa_conf, ts::kAlsaNoDevice)) return session;
  ts::PtySession pty;
  pty.keep_standard_error_apart();
  if (!pty.start(options.program,
                 {"ALSA_CONFIG_PATH=" + alsa_conf, ts::sanitizer_env(options.keeps_memory)},
                 options.directory, options.columns, options.rows))
    return session;

  ts::ScreenModel screen(options.columns, options.rows);
  std::size_t next = 0, fed = 0;
  double last_output = now_seconds();
  bool changed = false;  // output since the last moment
  const double deadline = now_seconds() + options.time_limit;
  // Waits up to `milliseconds` for output; false once the terminal is closed.
  auto take_in = [&](int milliseconds) {
    bool open = pty.take_output(milliseconds) >= 0;
    if (pty.output().size() > fed) {
      screen.feed(pty.output().substr(fed));
      fed = pty.output().size();
      last_output = now_seconds();
      changed = true;
    }
    return open;
  };
  auto moment = [&]() {
    if (changed) session.moments.push_back(screen.snapshot());
    changed = false;
  };
  for (;;) {
    take_in(5);
    if (pty.has_exited()) break;
    if (now_seconds() > deadline) {
      pty.kill_with(SIGKILL);
      pty.wait_exit(5);
      session.timed_out = true;
      break;
    }
    if (pty.unread_keys() != 0) continue;
    if (!pty.waits_for_input()) {
      if (now_seconds() - last_output > 0.25) moment();
      continue;
    }
    // Still so a little later, with nothing more written: it waits.
    take_in(10);
    if (!pty.waits_for_input() || now_seconds() - last_output < 0.01) continue;
    // It waits, and everything it wrote before the read is on its way.
    take_in(0);
    moment();
    bool line_prompt = (pty.modes().c_lflag & ICANON) != 0;
    if (!line_prompt) {
      pty.send("\r");
    } else if (next < typed.size()) {
      pty.send(typed[next++] + "\r");
    } else {
      pty.send("\x04");  // Ctrl+D: the end of the input
    }
    // Until the program has taken the keys, it may still seem to wait.
    for (int i = 0; i < 200 && pty.unread_keys() > 0; ++i) {
      if (pty.has_exited()) break;
      take_in(5);
    }
  }
  // What it wrote last: until the terminal closes or 20 ms pass without more.
  for (int i = 0; i < 100; ++i) {
    std::size_t before = pty.output().size();
    if (!take_in(20) || pty.output().size() == before) break;
  }
  // The end as a moment only for a program that never waited nor paused:
  // at its end it has given the window its own colours back.
  if (session.moments.empty()) {
    changed = true;
    moment();
  }
  pty.has_exited();  // the last of standard error
  session.err = pty.err();
  session.screens = screen.cleared();
  session.screens.push_back(screen.snapshot());
  if (!session.timed_out) session.status = pty.wait_exit(0);
  return session;
}

bool starts_with(const std::string& text, std::size_t at, const std::string& word) {
  return text.compare(at, word.size(), word) == 0;
}

// The session as text: every screen in turn under a line that says which
// it is; screens alike in their text are shown once.
std::string session_text(const std::vector<ts::Snapshot>& screens) {
  if (screens.size() == 1) return screens[0].text();
  std::string out;
  for (std::size_t i = 0; i < screens.size();) {
    std::size_t same = i + 1;
    while (same < screens.size() && screens[same].text() == screens[i].text()) ++same;
    std::string head = "──── screen " + std::to_string(i + 1);
    if (same - i > 1) head += " to " + std::to_string(same);
    if (same == screens.size()) {
      head += ", at the end";
    } else {
      head += same - i > 1 ? ", the same text each time, each cleared away" : ", cleared away";
    }
    out += (i == 0 ? "" : "\n") + head + " ────\n" + screens[i].text();
    i = same;
  }
  return out;
}

std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The window as a picture: every cell in its colours, where a cell has the
// default colours those of the window (OSC 10/11) or else the terminal's
// own, light grey on black; above it a bar with the title.
std::string svg(const ts::Snapshot& shot) {
  const std::string fg = shot.window_fg.empty() ? "#C0C0C0" : shot.window_fg;
  const std::string bg = shot.window_bg.empty() ? "#000000" : shot.window_bg;
  auto colour = [](int index, const std::string& fallback) {
    return index >= 0 && index < 16 ? std::string(ts::kPalette[index]) : fallback;
  };
  const int rows = static_cast<int>(shot.window.size());
  const int columns = rows > 0 ? static_cast<int>(shot.window[0].size()) : 0;
  const int cw = 10, ch = 20, bar = 28, pad = 8;
  const int width = columns * cw + 2 * pad, height = bar + rows * ch + 2 * pad;
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#3C3C3C\"/>\n"
      << "<text x=\"" << width / 2 << "\" y=\"19\" text-anchor=\"middle\" "
      << "font-family=\"DejaVu Sans\" font-size=\"13\" fill=\"#E0E0E0\">"
      << xml_escape(shot.title) << "</text>\n"
      << "<rect x=\"0\" y=\"" << bar << "\" width=\"" << width << "\" height=\"" << height - bar
      << "\" fill=\"" << bg << "\"/>\n";
  for (int r = 0; r < rows; ++r) {
    const ts::Row& row = shot.window[r];
    const int y = bar + pad + r * ch;
    for (int c = 0; c < columns;) {  // backgrounds, one rectangle per run of a colour
      int start = c;
      std::string cell_bg = colour(row[c].bg, bg);
      while (c < columns && colour(row[c].bg, bg) == cell_bg) ++c;
      // The padding takes the colour of the cells at the window's edges.
      int x0 = pad + start * cw, x1 = pad + c * cw;
      if (start == 0) x0 = 0;
      if (c == columns) x1 = width;
      out << "<rect x=\"" << x0 << "\" y=\"" << y << "\" width=\"" << x1 - x0 << "\" height=\""
          << ch << "\" fill=\"" << cell_bg << "\"/>\n";
    }
    for (int c = 0; c < columns; ++c) {
      const ts::Cell& cell = row[c];
      if (cell.glyph == " ") continue;
      out << "<text x=\"" << pad + c * cw << "\" y=\"" << y + 15
          << "\" font-family=\"DejaVu Sans Mono\" font-size=\"16\""
          << (cell.bold ? " font-weight=\"bold\"" : "") << " fill=\"" << colour(cell.fg, fg)
          << "\">" << xml_escape(cell.glyph) << "</text>\n";
    }
  }
  out << "</svg>\n";
  return out.str();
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
std::size_t card_at(const std::string& text, std::size_t at, bool after_mask) {
  static const char* const kFaces[] = {"Ace",  "Deuce", "Three", "Four", "Five",
                                       "Six",  "Seven", "Eight", "Nine", "Ten",
                                       "Jack", "Queen", "King"};
  static const char* const kSuits[] = {"Hearts", "Diamonds", "Clubs", "Spades"};
  // The blanks before belong to it, unless the card before took them.
  if (at > 0 && text[at - 1] == ' ' && !after_mask) return 0;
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
  bool after_mask = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    if (addresses && (length = address_at(text, i)) > 0) {
      out += "<address>";
      after_mask = true;
    } else if (cards && (length = card_at(text, i, after_mask)) > 0) {
      out += "<card>";
      after_mask = true;
    } else {
      out += text[i];
      length = 1;
      after_mask = false;
    }
    i += length;
  }
  return out;
}

// Where a documentation page holds its sample: the text between the line
// "```text" after the begin comment and the line "```" before the end
// comment.
struct SampleBlock {
  std::size_t from = 0, to = 0;  // the sample is doc[from, to)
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
    std::string number;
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
    } else if (arg == "--write") {
      if (!value(options.write_doc)) return false;
    } else if (arg == "--svg") {
      if (!value(options.svg_file)) return false;
    } else if (arg == "--shot-text") {
      if (!value(options.shot_text)) return false;
    } else if (arg == "--keeps-memory") {
      options.keeps_memory = true;
    } else if (arg == "--varies") {
      std::string kind;
      if (!value(kind) || (kind != "addresses" && kind != "cards")) return false;
      options.varies.push_back(kind);
    } else if (arg == "--shot" || arg == "--columns" || arg == "--rows") {
      if (!value(number)) return false;
      int n = std::atoi(number.c_str());
      (arg == "--shot" ? options.shot : arg == "--columns" ? options.columns : options.rows) = n;
    } else if (arg == "--time-limit") {
      if (!value(number)) return false;
      options.time_limit = std::atof(number.c_str());
    } else if (options.program.empty() && arg.rfind("--", 0) != 0) {
      options.program = arg;
    } else {
      return false;
    }
  }
  return !options.program.empty() && options.columns > 0 && options.columns <= 500 &&
         options.rows > 0 && options.rows <= 500 && options.shot != 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr << "usage: sample_session [--input FILE] [--dir DIR] [--columns N] [--rows N]\n"
                 "         [--keeps-memory] [--time-limit S] [--varies addresses|cards]...\n"
                 "         [--write DOC | --check DOC | --svg FILE [--shot-text TEXT] [--shot N]]"
                 " PROGRAM\n";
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
    if (!ts::read_file(options.input_file, input)) {
      std::cerr << "cannot read " << options.input_file << "\n";
      return 2;
    }
    typed = split_lines(input);
  }

  Session session = run_session(options, typed);
  if (session.timed_out || session.status != 0 || !session.err.empty()) {
    std::cerr << options.program << ": "
              << (session.timed_out ? "did not end in time"
                                    : "ended with status " + std::to_string(session.status))
              << (session.err.empty() ? "" : ", standard error:\n" + session.err) << "\n";
    return 1;
  }
  const std::string text = session_text(session.screens);

  if (!options.svg_file.empty()) {
    std::vector<const ts::Snapshot*> showing;
    for (const ts::Snapshot& m : session.moments)
      if (m.text().find(options.shot_text) != std::string::npos) showing.push_back(&m);
    int count = static_cast<int>(showing.size());
    int index = options.shot > 0 ? options.shot - 1 : count + options.shot;
    if (index < 0 || index >= count) {
      std::cerr << options.program << ": " << count << " moments show \"" << options.shot_text
                << "\", none is number " << options.shot << "\n";
      return 1;
    }
    std::ofstream out(options.svg_file, std::ios::binary | std::ios::trunc);
    out << svg(*showing[index]);
    return out.good() ? 0 : 1;
  }

  if (options.check_doc.empty() && options.write_doc.empty()) {
    std::cout << text;
    return 0;
  }

  const std::string& doc_path = options.write_doc.empty() ? options.check_doc : options.write_doc;
  std::string doc, error;
  SampleBlock block;
  if (!ts::read_file(doc_path, doc)) error = "cannot be read";
  if (!error.empty() || !find_sample(doc, block, error)) {
    std::cerr << doc_path << ": " << error << "\n";
    return 1;
  }

  if (!options.write_doc.empty()) {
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
  std::vector<std::string> want = split_lines(mask(trim_final_line_ends(sample), options.varies));
  std::vector<std::string> got = split_lines(mask(trim_final_line_ends(text), options.varies));
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w != nullptr && g != nullptr && *w == *g) continue;
    std::cerr << doc_path << ": the sample no longer matches the screens of " << options.program
              << ", from line " << i + 1 << "\n"
              << "  sample:  " << (w ? "\"" + *w + "\"" : "(nothing more)") << "\n"
              << "  screen:  " << (g ? "\"" + *g + "\"" : "(nothing more)") << "\n"
              << "If the change is meant, make the samples again: docs/make_samples.sh\n";
    return 1;
  }
  return 0;
}
