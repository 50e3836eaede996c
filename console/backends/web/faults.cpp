// Where a lesson program in the page breaks as a terminal's would be
// stopped by a signal. The checks that the page's compiler puts into a
// lesson's code (web/compile/toolchain.mjs: -fsanitize=null and
// -fsanitize=integer-divide-by-zero, not recoverable, and
// -fsanitize=pointer-overflow, recoverable) come here, and so
// does abort() (a failed assert, the C++ library's end after an exception
// that nothing caught). Each tells the page's runtime why and where,
// then stops the program with a trap; the runtime (web/runtime/) says the
// rest to the learner.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "backends/web/page.h"


extern "C" {
// why (UTF-8, `why_size` bytes), and the lesson's file and line, or none.
CON_PAGE(fault)
void con_page_fault(const char* why, std::size_t why_size, const char* file, std::size_t file_size,
                    unsigned line);
}

namespace {

// What the compiler gives a check's handler: where in the source it stands.
struct SourceLocation {
  const char* file;
  std::uint32_t line;
  std::uint32_t column;
};

// A pointer used for a load, a store or another use (kind) of its object.
struct TypeMismatch {
  SourceLocation at;
  const void* type;
  unsigned char log_alignment;
  unsigned char kind;
};

// A division or a remainder and its type.
struct Division {
  SourceLocation at;
  const void* type;
};

// A pointer moved by an offset: an index (p[5]) or p + n.
struct PointerMove {
  SourceLocation at;
};

[[noreturn]] void stop(const char* why, const SourceLocation* at) {
  const char* file = at != nullptr && at->file != nullptr ? at->file : "";
  con_page_fault(why, std::strlen(why), file, std::strlen(file), at != nullptr ? at->line : 0);
  __builtin_trap();
}

}  // namespace

extern "C" {

// A pointer checked before its use was null.
[[noreturn]] void __ubsan_handle_type_mismatch_v1_abort(TypeMismatch* data, std::uintptr_t) {
  constexpr unsigned char kLoad = 0, kStore = 1;
  stop(data->kind == kLoad ? "null read" : data->kind == kStore ? "null write" : "null", &data->at);
}

// A division or remainder by zero.
[[noreturn]] void __ubsan_handle_divrem_overflow_abort(Division* data, std::uintptr_t,
                                                      std::uintptr_t) {
  stop("divide", &data->at);
}

// A pointer moved by an offset that overflowed, or moved off null (p[5],
// p + 5 for a null p). Only the move off null stops the program: the read
// or write that follows would land near address 0, where a terminal's
// program has nothing and is stopped by a signal, and where the page's
// program has the bottom of its stack. Whether a read or a write follows,
// the check cannot tell: the cause is "null", a null pointer used. The
// other moves run on, as they may at a terminal (compiled to recover:
// -fsanitize-recover=pointer-overflow).
void __ubsan_handle_pointer_overflow(PointerMove* data, std::uintptr_t base, std::uintptr_t) {
  if (base == 0) stop("null", &data->at);
}

// The cause that abort() names: "abort", unless the start of the program
// (start.cpp) has set "exception" for an exception that nothing caught,
// before the C++ library's std::terminate() calls abort().
const char* con_abort_cause = "abort";

void abort(void) { stop(con_abort_cause, nullptr); }

}  // extern "C"
