// The console calls, shared by every backend: flush, marker, then the
// backend's own work. The texts that "pause" and "chcp" print are written
// here, so every backend prints the same.
#include "console.h"

#include <cstdio>
#include <string>

#include "core/backend.h"
#include "core/commands.h"
#include "core/streams.h"

namespace {

// The one console handle there is; its value only has to be non-null.
int g_output_handle;

// The flush comes first so that text printed before a call is written out ahead of that call's
// marker. In the other order the marker could overtake it.
void begin(const std::string& marker) {
  con::flush_all();
  con::backend::marker(marker);
}

}  // namespace

HANDLE GetStdHandle(DWORD id) {
  return id == STD_OUTPUT_HANDLE ? &g_output_handle : nullptr;
}

// Only the address that GetStdHandle returns is accepted. Any other handle returns 0 before
// begin(), so a refused call neither flushes nor leaves a marker.
BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute) {
  if (console != &g_output_handle) return 0;
  begin("attr " + std::to_string(attribute));
  con::backend::text_attribute(attribute);
  return 1;
}

// Negative coordinates are refused, but no upper bound is checked here. X 3, Y 0 gives the marker
// "goto 3,0".
BOOL SetConsoleCursorPosition(HANDLE console, COORD position) {
  if (console != &g_output_handle || position.X < 0 || position.Y < 0) return 0;
  begin("goto " + std::to_string(position.X) + "," + std::to_string(position.Y));
  con::backend::cursor_to(position.X, position.Y);
  return 1;
}

BOOL SetConsoleOutputCP(UINT codepage) {
  begin("codepage " + std::to_string(codepage));
  return 1;
}

BOOL SetConsoleTitleA(const char* title) {
  if (title == nullptr) return 0;
  begin(std::string("title ") + title);
  con::backend::window_title(title);
  return 1;
}

BOOL Beep(DWORD frequency, DWORD milliseconds) {
  begin("Beep " + std::to_string(frequency) + " " + std::to_string(milliseconds));
  con::backend::tone(frequency, milliseconds);
  return 1;
}

void Sleep(DWORD milliseconds) {
  begin("Sleep " + std::to_string(milliseconds));
  con::backend::sleep_ms(milliseconds);
}

void _sleep(unsigned long milliseconds) {
  begin("Sleep " + std::to_string(milliseconds));
  con::backend::sleep_ms(milliseconds);
}

// The marker is written before the flags are checked, so a call without SND_ASYNC still leaves one
// and then returns 0. A null name is empty in the marker but reaches the backend as null.
BOOL PlaySoundA(const char* sound, HANDLE, DWORD flags) {
  begin(std::string("PlaySound ") + (sound != nullptr ? sound : ""));
  if ((flags & SND_ASYNC) == 0) return 0;  // the programs only play in the background
  con::backend::play_sound(sound);
  return 1;
}

int _getch() {
  begin("getch");
  return con::backend::key_wait();
}

namespace con {

int system(const char* command) {
  if (command == nullptr) return 1;  // no interpreter to ask about
  Command parsed = parse_command(command);
  // Written before the switch, so refused and unknown commands are marked too.
  begin(marker_text(parsed, command));
  switch (parsed.kind) {
    case Command::Kind::cls:
      backend::clear_screen();
      return 0;
    case Command::Kind::color:
      if (!parsed.accepted) return 1;
      backend::window_colours(parsed.background, parsed.foreground);
      return 0;
    case Command::Kind::title:
      backend::window_title(parsed.argument);
      return 0;
    case Command::Kind::pause:
      std::fputs("Press any key to continue . . . ", stdout);
      // begin() flushed before this prompt existed, so it needs a flush of its own to be seen
      // before the key wait.
      flush_all();
      backend::key_wait();
      std::fputs("\n", stdout);
      flush_all();
      return 0;
    case Command::Kind::chcp: {
      // A bare "chcp" reports 1251. "chcp 866" reports 866, while "chcp 86x" returns 1 and prints
      // nothing. The number is only printed, not applied.
      std::string page = parsed.argument.empty() ? "1251" : parsed.argument;
      if (page.find_first_not_of("0123456789") != std::string::npos) return 1;
      std::fputs(("Active code page: " + page + "\n").c_str(), stdout);
      flush_all();
      return 0;
    }
    case Command::Kind::mode:
      return 0;
    case Command::Kind::unknown:
      return 1;
  }
  // Every case above returns, so only a kind outside the enumerators gets here.
  return 1;
}

// Hands back the caller's own pointer, null included.
const char* setlocale(int, const char* locale) {
  begin(std::string("locale ") + (locale != nullptr ? locale : ""));
  return locale;
}

}  // namespace con
