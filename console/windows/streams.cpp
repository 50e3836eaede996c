// Puts the transcoding streams in place before main, on Windows.
//
// A console speaks Windows-1251 itself (the backend sets its code pages),
// so text to and from a console passes as it stands. Output redirected to
// a pipe or a file is turned into UTF-8, and redirected input from UTF-8,
// as on Linux: the C runtime's descriptors 0 and 1 are pointed at pipes of
// our own, and one thread per direction transcodes between such a pipe and
// the real handle. printf and std::cout both write through stdout, so they
// keep their order. Redirected streams are binary: a line end goes out as
// "\n" alone, and a "\r\n" that comes in becomes "\n", as a Windows
// program's text-mode input has it.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/backend.h"
#include "core/streams.h"
#include "text/transcode.h"

namespace con {
namespace {

constexpr DWORD kChunk = 4096;

HANDLE g_real_out = nullptr;  // where redirected output really goes
HANDLE g_out_pipe = nullptr;  // read end of the pipe behind descriptor 1
HANDLE g_out_pump = nullptr;  // the thread between the two
HANDLE g_real_in = nullptr;   // where redirected input really comes from
HANDLE g_in_pipe = nullptr;   // write end of the pipe behind descriptor 0

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// A handle of our own to the same file or pipe, which outlives the C
// runtime's descriptor (replacing a descriptor closes its handle).
HANDLE own_copy(HANDLE handle) {
  HANDLE copy = nullptr;
  HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, handle, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

bool write_all(HANDLE handle, const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, data, size, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool write_out(const char* data, std::size_t size) {
  return write_all(g_real_out, data, static_cast<DWORD>(size));
}

// Output: Windows-1251 from the program's pipe, UTF-8 to the real handle.
DWORD WINAPI pump_out(void*) {
  if (g_out_pipe == nullptr) return 0;
  static char raw[kChunk];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(g_out_pipe, raw, sizeof raw, &n, nullptr) || n == 0) break;
    write_utf8(raw, n, write_out);
  }
  return 0;
}

// Input: UTF-8 from the real handle, Windows-1251 into the program's pipe,
// with "\r\n" as "\n".
DWORD WINAPI pump_in(void*) {
  if (g_in_pipe == nullptr) return 0;  // the input stayed as it was
  static DecodedInput input;
  static char decoded[kChunk];
  static char lines[kChunk + 1];
  auto read = [](unsigned char* into, std::size_t room) -> long {
    DWORD n = 0;
    if (!ReadFile(g_real_in, into, static_cast<DWORD>(room), &n, nullptr)) return 0;
    return static_cast<long>(n);
  };
  bool cr_pending = false;
  for (;;) {
    std::size_t size = input.take(decoded, sizeof decoded, false, read);
    DWORD out = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (cr_pending && decoded[i] != '\n') lines[out++] = '\r';
      cr_pending = decoded[i] == '\r';
      if (!cr_pending) lines[out++] = decoded[i];
    }
    if (size == 0 && cr_pending) lines[out++] = '\r';
    if (!write_all(g_in_pipe, lines, out)) break;  // nothing reads any more
    if (size == 0) break;
  }
  CloseHandle(g_in_pipe);
  return 0;
}

// Points descriptor `fd` at one end of a new pipe and returns the other.
HANDLE pipe_behind(int fd) {
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 1 << 16)) return nullptr;
  HANDLE ours = fd == 0 ? read_end : write_end;
  HANDLE theirs = fd == 0 ? write_end : read_end;
  int opened = _open_osfhandle(reinterpret_cast<intptr_t>(ours), _O_BINARY);
  if (opened < 0 || _dup2(opened, fd) != 0) {
    if (opened >= 0) _close(opened);
    else CloseHandle(ours);
    CloseHandle(theirs);
    return nullptr;
  }
  _close(opened);
  return theirs;
}

// At the end: everything written goes out before the process ends.
void finish_output() {
  flush_all();
  if (g_out_pump == nullptr) return;
  _close(1);  // the pump meets the end of its pipe
  WaitForSingleObject(g_out_pump, INFINITE);
}

// Redirects descriptor `fd` through a pipe and a thread running `pump`;
// returns the thread's end of the pipe, or null where the descriptor stays
// as it was. The thread is made first, so that a pipe never lacks its pump.
HANDLE pump_through(int fd, LPTHREAD_START_ROUTINE pump, HANDLE* thread) {
  *thread = CreateThread(nullptr, 0, pump, nullptr, CREATE_SUSPENDED, nullptr);
  if (*thread == nullptr) return nullptr;
  return pipe_behind(fd);
}

}  // namespace

void flush_platform_streams() {}  // stdout's own buffer is the only one

void install_streams() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // Binary on a console too: the bytes reach it as they stand, and the
  // console shows them in its code page (a console ends a line at "\n").
  if (usable(out) && is_console(out)) _setmode(1, _O_BINARY);
  if (usable(out) && !is_console(out) && (g_real_out = own_copy(out)) != nullptr) {
    HANDLE thread = nullptr;
    g_out_pipe = pump_through(1, pump_out, &thread);
    if (g_out_pipe != nullptr) {
      g_out_pump = thread;
      std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
      std::atexit(finish_output);
    }
    if (thread != nullptr) ResumeThread(thread);  // without a pipe it ends at once
    // The process's own handle stays the real one, so the backend sees the
    // output as it is.
    SetStdHandle(STD_OUTPUT_HANDLE, g_real_out);
  }
  if (usable(in) && !is_console(in) && (g_real_in = own_copy(in)) != nullptr) {
    HANDLE thread = nullptr;
    g_in_pipe = pump_through(0, pump_in, &thread);
    if (thread != nullptr) ResumeThread(thread);
    SetStdHandle(STD_INPUT_HANDLE, g_real_in);
  }
}

}  // namespace con
