// The machine facts on Windows.
#include <windows.h>

#include "core/platform.h"

namespace con {

long long physical_memory() {
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless the structure's size is filled in beforehand.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<long long>(status.ullTotalPhys);
}

std::string running_program() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path too long for the buffer is cut off and reported as n == sizeof path, so it gives ""
  // like a failure.
  if (n == 0 || n >= sizeof path) return "";
  std::string result(path, n);
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

// Ticks of the performance counter.
std::int64_t deadline_after(unsigned long milliseconds) {
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // Multiplying before dividing keeps the fraction: at 10,000,000 ticks a second, 15 ms adds
  // 150,000 ticks.
  return now.QuadPart + frequency.QuadPart * static_cast<long long>(milliseconds) / 1000;
}

// Sleep() to a millisecond short of the end, as finely as the timer allows
// (the backend asks for 1 ms), then the last of it counted out.
void sleep_until(std::int64_t deadline) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  for (;;) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    long long left = deadline - now.QuadPart;
    if (left <= 0) return;
    long long ms = left * 1000 / frequency.QuadPart;
    // With 155,000 ticks left at that rate, ms is 15 and this sleeps 14; at 1 or 0, Sleep(0) only
    // yields and the loop polls the counter.
    Sleep(ms > 1 ? static_cast<DWORD>(ms - 1) : 0);
  }
}

RegularFile::RegularFile(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // Stored before the checks, so the destructor closes the handle even when the file is not marked
  // open.
  handle_ = reinterpret_cast<std::intptr_t>(file);
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
    open_ = true;
    size_ = static_cast<std::size_t>(size.QuadPart);
  }
}

RegularFile::~RegularFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Succeeds only once all n bytes are read; on failure, out may already hold some of them.
bool RegularFile::read_at(std::size_t at, std::size_t n, unsigned char* out) const {
  if (!open_) return false;
  while (n > 0) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(at) >> 32);
    // ReadFile takes a 32-bit count, so a 3 GiB request needs at least three rounds.
    DWORD want = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD got = 0;
    // Zero bytes means the end of the file, and without this test the loop would never finish.
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out, want, &got, &where) || got == 0)
      return false;
    out += got;
    at += got;
    n -= got;
  }
  return true;
}

}  // namespace con
