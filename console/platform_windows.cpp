// The machine facts on Windows.
#include <windows.h>

#include "platform.h"

namespace con {

long long physical_memory() {
  MEMORYSTATUSEX status{};
  // The call fails unless dwLength already holds the structure's size.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<long long>(status.ullTotalPhys);
}

std::string running_program() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path too long for the buffer returns the buffer's size, so that result counts as unknown,
  // not as a cut path.
  if (n == 0 || n >= sizeof path) return "";
  std::string result(path, n);
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

}  // namespace con
