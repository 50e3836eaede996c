// The Windows backend: the console's own calls for colours, cursor, clear,
// title, code pages and key waits; Beep for tones, PlaySound for sound
// files; and the console put back as it was found at every end.
//
// Nothing of this is done where standard output is not a console (a pipe,
// a file): there only the texts are written, as on Linux. NO_COLOR turns
// colours off.
#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/backend.h"
#include "core/backend_common.h"
#include "text/cp1251.h"
#include "sound/sound_path.h"
#include "core/streams.h"
#include "sound/wav.h"

namespace con::backend {
namespace {

struct ConsoleState {
  HANDLE out = nullptr;
  HANDLE in = nullptr;
  bool out_console = false;
  bool in_console = false;
  bool colours = false;
  // As found, to be put back.
  UINT output_cp = 0;
  UINT input_cp = 0;
  WORD attributes = 7;
  std::wstring title;
  bool title_set = false;
  bool window_coloured = false;
  bool attribute_set = false;
  bool fine_timer = false;
  bool sound_started = false;  // only then is there a sound to stop at the end
};

ConsoleState g;

// The multimedia library (sound files, the timer's resolution), loaded at
// its first use: loading it brings the window system's libraries along,
// which most programs never need. Only the system's own copy, never one
// lying beside the program.
HMODULE winmm() {
  static HMODULE module = LoadLibraryExA("winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module;
}
BOOL play(LPCSTR sound, DWORD flags) {
  using Fn = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(winmm(), "PlaySoundA")));
  return fn != nullptr && fn(sound, nullptr, flags);
}
UINT period(const char* name) {
  using Fn = UINT(WINAPI*)(UINT);
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(winmm(), name)));
  return fn != nullptr ? fn(1) : 1;
}
void fine_timer() {
  static bool done = false;
  if (done) return;
  done = true;
  g.fine_timer = period("timeBeginPeriod") == TIMERR_NOERROR;
}

bool is_console(HANDLE handle, DWORD* mode) { return GetConsoleMode(handle, mode) != 0; }

// The whole screen buffer, `attribute` on every cell; with `blank` the
// characters become spaces as well.
void fill_buffer(WORD attribute, bool blank) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(g.out, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD origin{0, 0};
  DWORD done = 0;
  if (blank) FillConsoleOutputCharacterA(g.out, ' ', cells, origin, &done);
  FillConsoleOutputAttribute(g.out, attribute, cells, origin, &done);
}

WORD current_attributes() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(g.out, &info)) return g.attributes;
  return info.wAttributes;
}

void restore_console() {
  if (g.out_console) {
    if (g.window_coloured) fill_buffer(g.attributes, false);
    if (g.window_coloured || g.attribute_set) SetConsoleTextAttribute(g.out, g.attributes);
    if (g.title_set) SetConsoleTitleW(g.title.c_str());
    if (g.output_cp != 0) SetConsoleOutputCP(g.output_cp);
  }
  if (g.in_console && g.input_cp != 0) SetConsoleCP(g.input_cp);
  g.window_coloured = g.attribute_set = g.title_set = false;
}

void at_exit() {
  con::flush_all();
  if (g.sound_started) play(nullptr, 0);  // a sound still playing ends here
  restore_console();
  if (g.fine_timer) period("timeEndPeriod");
}

// Ctrl+C, Ctrl+Break, the window closed: the console as found, then the
// system's own handling, which ends the program.
BOOL WINAPI on_console_event(DWORD) {
  restore_console();
  return FALSE;
}

// A key pressed: a character or any key but the shifts and locks alone.
bool is_key(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown) return false;
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS:
      return false;
    default:
      return true;
  }
}

// The default sound, a WAV file in memory that lasts as long as the program.
const std::string& chime_file() {
  static const std::string* file = new std::string(sound::wav_file(sound::default_chime()));
  return *file;
}

}  // namespace

void init() {
  g.out = GetStdHandle(STD_OUTPUT_HANDLE);
  g.in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  g.out_console = is_console(g.out, &mode);
  g.in_console = is_console(g.in, &mode);
  g.colours = g.out_console && colours_wanted();
  if (g.out_console) {
    g.output_cp = GetConsoleOutputCP();
    SetConsoleOutputCP(1251);
    g.attributes = current_attributes();
    wchar_t title[1024] = {};
    GetConsoleTitleW(title, 1024);
    g.title = title;
  }
  if (g.in_console) {
    g.input_cp = GetConsoleCP();
    SetConsoleCP(1251);
  }
  std::atexit(at_exit);
  if (g.out_console || g.in_console) SetConsoleCtrlHandler(on_console_event, TRUE);
}

void marker(std::string_view) {}

void clear_screen() {
  if (!g.out_console) return;
  fill_buffer(current_attributes(), true);
  SetConsoleCursorPosition(g.out, COORD{0, 0});
}

void window_colours(int bg, int fg) {
  if (!g.colours) return;
  WORD attribute = bg < 0 ? g.attributes : static_cast<WORD>((bg << 4) | fg);
  SetConsoleTextAttribute(g.out, attribute);
  fill_buffer(attribute, false);
  g.window_coloured = bg >= 0;
}

void window_title(std::string_view cp1251_text) {
  if (!g.out_console) return;
  // Shown as Unicode, whatever the system's own code page.
  std::wstring title;
  for (char c : cp1251_text) {
    char32_t code = cp1251_to_unicode(static_cast<unsigned char>(c));
    title.push_back(code < 0x20 || code == 0x7F ? L' ' : static_cast<wchar_t>(code));
  }
  g.title_set = SetConsoleTitleW(title.c_str()) != 0 || g.title_set;
}

int key_wait() {
  if (!g.in_console) return 0;
  for (;;) {
    INPUT_RECORD record{};
    DWORD n = 0;
    if (!ReadConsoleInputW(g.in, &record, 1, &n)) return 0;
    if (n != 1 || record.EventType != KEY_EVENT || !is_key(record.Event.KeyEvent)) continue;
    wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    return c == 0 ? 0xE0 : unicode_to_cp1251(static_cast<char32_t>(c));
  }
}

void text_attribute(unsigned attribute) {
  if (!g.colours) return;
  SetConsoleTextAttribute(g.out, static_cast<WORD>(attribute & 0xFF));
  g.attribute_set = true;
}

void cursor_to(int x, int y) {
  if (g.out_console) SetConsoleCursorPosition(g.out, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void sleep_ms(unsigned long milliseconds) {
  fine_timer();
  pause_for(milliseconds);
}

// Beep blocks for the tone; where it cannot sound (no device, a frequency
// out of its range) the bell rings and the rest of the time is waited.
void tone(unsigned long frequency, unsigned long milliseconds) {
  fine_timer();
  tone_then_wait(
      frequency, milliseconds,
      [](unsigned long hz, unsigned long ms) {
        return ::Beep(static_cast<DWORD>(hz), static_cast<DWORD>(ms)) != 0;
      },
      [] {
        if (!g.out_console) return;
        DWORD written = 0;
        WriteConsoleA(g.out, "\a", 1, &written, nullptr);
      });
}

// The file when it is a WAV file that plays here, else the default chime;
// with no sound device, silence.
void play_sound(const char* file) {
  g.sound_started = true;
  std::string found = find_sound_file(file);
  sound::Sound parsed;
  if (!found.empty() && sound::load_wav(found.c_str(), parsed) &&
      play(found.c_str(), SND_ASYNC | SND_FILENAME | SND_NODEFAULT))
    return;
  play(chime_file().data(), SND_ASYNC | SND_MEMORY | SND_NODEFAULT);
}

void end_for_closed_output() {
  if (g.sound_started) play(nullptr, 0);
  restore_console();
  _exit(0);
}

}  // namespace con::backend
