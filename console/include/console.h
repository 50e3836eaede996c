// The console calls the programs make, under the names the programs use.
//
// Every call first flushes all pending output (std::cout and stdout alike),
// so what was printed is on the screen before the pause, tone, key wait or
// command that follows it. One backend per platform carries them out (the
// terminal, the Windows console, the web page), and the scripted one used
// by tests writes every call out as a marker and never waits.
#pragma once

#include <cstdint>

using HANDLE = void*;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using BOOL = int;
using UINT = unsigned int;

struct COORD {
  SHORT X;
  SHORT Y;
};

constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD SND_ASYNC = 1;

// The handle of standard output; any other identifier gives a null handle.
HANDLE GetStdHandle(DWORD id);

// Foreground (bits 0-3) and background (bits 4-7) of later text.
BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute);

// Next output at column X, row Y, counted from 0 at the top left.
BOOL SetConsoleCursorPosition(HANDLE console, COORD position);

// Accepted; output is always shown as UTF-8 on the terminal.
BOOL SetConsoleOutputCP(UINT codepage);

// The window title; the text is Windows-1251.
BOOL SetConsoleTitleA(const char* title);

// A sine tone of that frequency, blocking for its length.
BOOL Beep(DWORD frequency, DWORD milliseconds);

// Hold the thread for that many milliseconds.
void Sleep(DWORD milliseconds);
void _sleep(unsigned long milliseconds);

// Plays a WAV file from the current directory in the background
// (SND_ASYNC); a missing or unreadable file plays a short chime.
BOOL PlaySoundA(const char* sound, HANDLE module, DWORD flags);

// Waits for one key without echo when standard input is a terminal and
// returns its first byte; otherwise returns 0 at once and reads nothing.
int _getch();

namespace con {

// The console command interpreter: "cls", "color XY", "title TEXT",
// "pause", "chcp N" and "mode N", in any case. No shell is started.
// Returns 0 for a command carried out, 1 for one refused or unknown.
int system(const char* command);

// Accepted; the programs print the same whatever the locale. Returns the
// name given.
const char* setlocale(int category, const char* locale);

}  // namespace con
