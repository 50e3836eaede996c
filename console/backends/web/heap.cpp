// The page's operator new and delete: a checking allocator over the C
// library's malloc, so that a lesson's heap mistakes stop it in the page
// as glibc stops them at a terminal. The C library underneath (dlmalloc)
// runs on silently after a double delete or a delete of an address that
// new never gave; here each mistake writes glibc's words for it to
// standard error and the program is stopped as by abort(), with a cause of
// its own ("heap") for the page's report.
//
// Each block has a header before it (its size, its kind, where it stands
// in the record of live blocks) and a canary after it. A header is read
// only at an address that the record says new gave, never at any other.
// A freed block waits in a short quarantine before it goes back to the C
// library, so that a second delete of it is seen as one.
//
// What it finds, and the words it writes (glibc's on x86-64, where glibc
// has any):
//   delete of a block deleted before         "free(): double free detected
//                                             in tcache 2" (a small block),
//                                             "double free or corruption
//                                             (!prev)" (a larger one)
//   delete of a stack address                "double free or corruption (out)"
//   delete of an address inside a block      "munmap_chunk(): invalid pointer"
//                                             or "free(): invalid pointer",
//                                             as the word before it reads
//                                             to glibc (delete of a
//                                             new std::string[3])
//   delete of any other address              "free(): invalid pointer"
//   a write past a block's end, at its       "free(): invalid pointer" (small),
//   delete                                    "double free or corruption
//                                             (!prev)" (larger); a write
//                                             within the slack that glibc's
//                                             chunk gives the block passes,
//                                             as there (usable())
//   delete of a new[] block, or delete[] of a new one, which glibc lets
//   pass: words of its own.
//
// At a normal end (after the static destructors) it tells the page how
// many blocks and bytes the program obtained with new, never deleted and
// can no longer reach (a block that main's objects still point at when
// exit() ends the program inside main is not leaked, as a leak checker
// sees it); what the static objects and the layer's streams obtained
// before main are not counted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

#include "backends/web/page.h"

extern "C" {
// The same page function as faults.cpp's: why, and no file or line.
CON_PAGE(fault)
void con_page_fault(const char* why, std::size_t why_size, const char* file, std::size_t file_size,
                    unsigned line);
// The blocks and bytes obtained with new and never released, at the end.
CON_PAGE(leaks)
void con_page_leaks(std::uint32_t blocks, std::uint32_t bytes);

// Where the linker put the program's parts: the stack first, then the
// static data from __global_base, then the heap from __heap_base.
extern char __global_base;
extern char __heap_base;
}

namespace {

using std::size_t;
using std::uintptr_t;

enum Kind : std::uint32_t { kScalar = 0x5ca1a700, kArray = 0x5ca1a7a0, kFreed = 0xdeadf7ee };

// Just before each block; 16 bytes, so that the block keeps malloc's
// alignment.
struct Header {
  std::uint32_t size;    // bytes asked for
  std::uint32_t kind;    // Kind
  std::uint32_t slot;    // its place in the record of live blocks
  std::uint32_t offset;  // from what malloc gave to the block
};
static_assert(sizeof(Header) == 16, "the header keeps a block 16-byte aligned");
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ <= 16, "malloc's alignment is new's");

constexpr size_t kCanary = 8;
constexpr unsigned char kCanaryBytes[kCanary] = {0xca, 0x5e, 0xfa, 0xce, 0xb1, 0x0c, 0x4e, 0xd5};
// The largest block that glibc keeps in its per-thread cache, whose
// mistakes it words otherwise than a larger block's.
constexpr size_t kSmall = 1032;

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

// The bytes that glibc's malloc gives a request of `size` bytes on x86-64
// (what malloc_usable_size says there): a chunk of 16-byte steps with an
// 8-byte size field, never less than 24 usable bytes. A write past the
// request but within them goes unnoticed at a terminal; the next word is
// the next chunk's size, which glibc checks at free. The page is 32-bit,
// but its programs are stopped where a terminal's are, so the canary
// stands where those bytes end.
size_t usable(size_t size) {
  size_t chunk = (size + 8 + 15) / 16 * 16 - 8;
  return chunk < 24 ? 24 : chunk;
}
unsigned char* canary_of(void* block, size_t size) {
  return static_cast<unsigned char*>(block) + usable(size);
}

// The record of live blocks: their addresses, in no order; a block's header
// holds its slot. Grown by doubling, with the C library's malloc.
void** g_live = nullptr;
std::uint32_t g_count = 0, g_capacity = 0;
// Of them, those obtained after the start of main, and their bytes.
bool g_counting = false;
std::uint32_t g_blocks = 0;
std::uint64_t g_bytes = 0;
constexpr std::uint32_t kCounted = 0x80000000u;  // in a header's slot

// The quarantine: the last blocks freed, oldest first, bounded in blocks
// and in bytes (the newest always stays, whatever its size).
constexpr std::uint32_t kQuarantineBlocks = 256;
constexpr size_t kQuarantineBytes = 1 << 20;
void* g_quarantine[kQuarantineBlocks];
std::uint32_t g_q_first = 0, g_q_count = 0;
size_t g_q_bytes = 0;

void release(void* block) {
  Header* h = header_of(block);
  std::free(reinterpret_cast<char*>(block) - h->offset);
}

void release_oldest() {
  void* block = g_quarantine[g_q_first];
  g_q_bytes -= header_of(block)->size;
  g_q_first = (g_q_first + 1) % kQuarantineBlocks;
  --g_q_count;
  release(block);
}

void quarantine(void* block) {
  size_t size = header_of(block)->size;
  while (g_q_count > 0 && (g_q_count == kQuarantineBlocks || g_q_bytes + size > kQuarantineBytes))
    release_oldest();
  g_quarantine[(g_q_first + g_q_count) % kQuarantineBlocks] = block;
  ++g_q_count;
  g_q_bytes += size;
}

bool quarantined(void* p) {
  for (std::uint32_t i = 0; i < g_q_count; ++i)
    if (g_quarantine[(g_q_first + i) % kQuarantineBlocks] == p) return true;
  return false;
}

// glibc's words, then the end that abort() gives, with the page's cause.
[[noreturn]] void stop(const char* words) {
  ::write(2, words, std::strlen(words));
  ::write(2, "\n", 1);
  con_page_fault("heap", 4, "", 0, 0);
  __builtin_trap();
}

// True when the slot of the header before `p` names `p` in the record;
// only then is that header new's.
bool live(void* p) {
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  if (at % alignof(Header) != 0 ||
      at < reinterpret_cast<uintptr_t>(&__heap_base) + sizeof(Header) ||
      at > static_cast<std::uint64_t>(__builtin_wasm_memory_size(0)) * 65536)
    return false;
  std::uint32_t slot = header_of(p)->slot & ~kCounted;
  return slot < g_count && g_live[slot] == p;
}

// The live block that holds `p` past its start, or null.
void* holding(void* p) {
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  for (std::uint32_t i = 0; i < g_count; ++i) {
    uintptr_t start = reinterpret_cast<uintptr_t>(g_live[i]);
    if (at > start && at < start + header_of(g_live[i])->size) return g_live[i];
  }
  return nullptr;
}

// Why `p` is no block that new gave and is still held: the mistake, in
// glibc's words for it.
[[noreturn]] void not_a_block(void* p) {
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  if (quarantined(p))
    stop(header_of(p)->size <= kSmall ? "free(): double free detected in tcache 2"
                                      : "double free or corruption (!prev)");
  if (at < reinterpret_cast<uintptr_t>(&__global_base)) stop("double free or corruption (out)");
  if (void* block = holding(p)) {
    // glibc reads the word before the address as a size: the count of a
    // new[]'s elements, where delete meets a new T[n] past its count, has
    // the bit that names a block of its own mapping.
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    if (at % 4 == 0 && at - start >= 4) {
      std::uint32_t word;
      std::memcpy(&word, static_cast<char*>(p) - 4, 4);
      if (word & 2) stop("munmap_chunk(): invalid pointer");
    }
  }
  stop("free(): invalid pointer");
}

bool grow_record() {
  std::uint32_t capacity = g_capacity ? g_capacity * 2 : 1024;
  void* grown = std::realloc(g_live, capacity * sizeof(void*));
  if (grown == nullptr) return false;
  g_live = static_cast<void**>(grown);
  g_capacity = capacity;
  return true;
}

// A block of `size` bytes aligned to `align`, recorded, or null when the C
// library has no memory for it (the quarantine given back first).
void* obtain(size_t size, size_t align, Kind kind) {
  if (align > (1u << 24) || size > 0xffffffffu - 32 - kCanary - sizeof(Header) - align)
    return nullptr;
  if (g_count == g_capacity && !grow_record()) return nullptr;
  size_t before = align > sizeof(Header) ? align : sizeof(Header);
  size_t total = before + usable(size) + kCanary;
  for (;;) {
    void* base = align > sizeof(Header)
                     ? std::aligned_alloc(align, (total + align - 1) / align * align)
                     : std::malloc(total);
    if (base == nullptr && g_q_count > 0) {
      while (g_q_count > 0) release_oldest();
      continue;
    }
    if (base == nullptr) return nullptr;
    void* block = static_cast<char*>(base) + before;
    Header* h = header_of(block);
    h->size = static_cast<std::uint32_t>(size);
    h->kind = kind;
    h->offset = static_cast<std::uint32_t>(before);
    h->slot = g_count | (g_counting ? kCounted : 0);
    std::memcpy(canary_of(block, size), kCanaryBytes, kCanary);
    g_live[g_count++] = block;
    if (g_counting) {
      ++g_blocks;
      g_bytes += size;
    }
    return block;
  }
}

// new as the standard has it: the new handler asked for memory until there
// is some, else std::bad_alloc (without exceptions, the C++ library's own
// end for it).
void* obtain_or_fail(size_t size, size_t align, Kind kind) {
  for (;;) {
    if (void* block = obtain(size, align, kind)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
#if __cpp_exceptions
      throw std::bad_alloc();
#else
      std::__throw_bad_alloc();
#endif
    }
    handler();
  }
}

void* obtain_nothrow(size_t size, size_t align, Kind kind) noexcept {
#if __cpp_exceptions
  try {
    return obtain_or_fail(size, align, kind);
  } catch (...) {
    return nullptr;
  }
#else
  for (;;) {
    if (void* block = obtain(size, align, kind)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
#endif
}

void give_back(void* p, Kind kind) noexcept {
  if (p == nullptr) return;
  if (!live(p)) not_a_block(p);
  Header* h = header_of(p);
  if (h->kind != kind)
    stop(kind == kScalar ? "delete of a block obtained by new[]: it is released by delete[]"
                         : "delete[] of a block obtained by new: it is released by delete");
  if (std::memcmp(canary_of(p, h->size), kCanaryBytes, kCanary) != 0)
    stop(h->size <= kSmall ? "free(): invalid pointer" : "double free or corruption (!prev)");
  // Out of the record: the last block takes its slot.
  std::uint32_t slot = h->slot & ~kCounted;
  if (h->slot & kCounted) {
    --g_blocks;
    g_bytes -= h->size;
  }
  void* last = g_live[--g_count];
  if (last != p) {
    g_live[slot] = last;
    Header* moved = header_of(last);
    moved->slot = slot | (moved->slot & kCounted);
  }
  h->kind = kFreed;
  h->slot = 0xffffffffu;
  quarantine(p);
}

// What a leak checker finds of the blocks still held at the end: those
// that nothing the program can still reach points at. The roots are the
// live part of the stack (from `sp` up: main's objects, where exit() ends
// the program inside it) and the static data; a held block that they
// point at, anywhere inside it, is reached, and so is what it points at in
// turn. What is left, of the blocks counted, was leaked. Returns false,
// and finds nothing, where the C library cannot give the room to look.
struct Found {
  std::uint32_t blocks = 0;
  std::uint64_t bytes = 0;
};

bool unreached(uintptr_t sp, Found& found) {
  const std::uint32_t n = g_count;
  // The blocks by address, a mark for each, and the blocks still to read.
  void** by_address = static_cast<void**>(std::malloc(n * sizeof(void*) + 1));
  unsigned char* reached = static_cast<unsigned char*>(std::calloc(n + 1, 1));
  std::uint32_t* pending = static_cast<std::uint32_t*>(std::malloc(n * sizeof(std::uint32_t) + 1));
  if (by_address == nullptr || reached == nullptr || pending == nullptr) {
    std::free(by_address);
    std::free(reached);
    std::free(pending);
    return false;
  }
  std::memcpy(by_address, g_live, n * sizeof(void*));
  std::sort(by_address, by_address + n);
  std::uint32_t waiting = 0;
  // Every aligned word of [from, to) that points into a held block marks it.
  auto scan = [&](uintptr_t from, uintptr_t to) {
    for (uintptr_t at = (from + 3) & ~uintptr_t{3}; at + 4 <= to; at += 4) {
      uintptr_t word = *reinterpret_cast<const std::uint32_t*>(at);
      void** next = std::upper_bound(by_address, by_address + n, reinterpret_cast<void*>(word));
      if (next == by_address) continue;
      void* block = *(next - 1);
      if (word >= reinterpret_cast<uintptr_t>(block) + header_of(block)->size) continue;
      std::uint32_t slot = header_of(block)->slot & ~kCounted;
      if (reached[slot]) continue;
      reached[slot] = 1;
      pending[waiting++] = slot;
    }
  };
  scan(sp, reinterpret_cast<uintptr_t>(&__heap_base));
  while (waiting > 0) {
    void* block = g_live[pending[--waiting]];
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    scan(start, start + header_of(block)->size);
  }
  for (std::uint32_t slot = 0; slot < n; ++slot) {
    Header* h = header_of(g_live[slot]);
    if (!reached[slot] && (h->slot & kCounted)) {
      ++found.blocks;
      found.bytes += h->size;
    }
  }
  std::free(by_address);
  std::free(reached);
  std::free(pending);
  return true;
}

// At a normal end, after every static destructor (this is registered
// before any of them), what was leaked.
void at_end() {
  if (g_blocks == 0) return;
  volatile char here = 0;
  Found found;
  if (!unreached(reinterpret_cast<uintptr_t>(&here), found)) {
    found.blocks = g_blocks;
    found.bytes = g_bytes;
  }
  if (found.blocks > 0)
    con_page_leaks(found.blocks, found.bytes > 0xffffffffu ? 0xffffffffu
                                                           : static_cast<std::uint32_t>(found.bytes));
}

}  // namespace

// Registered before any static object's destructor, so that it runs after
// them all. Counting begins after the constructors of the lesson's objects
// and of the layer's streams (linked before this file, at the same default
// priority): what they obtain is not the program's own.
__attribute__((constructor(101))) static void heap_start() { std::atexit(at_end); }
__attribute__((constructor(65535))) static void heap_counting() { g_counting = true; }

void* operator new(size_t size) { return obtain_or_fail(size, 0, kScalar); }
void* operator new[](size_t size) { return obtain_or_fail(size, 0, kArray); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return obtain_nothrow(size, 0, kScalar);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return obtain_nothrow(size, 0, kArray);
}
void* operator new(size_t size, std::align_val_t align) {
  return obtain_or_fail(size, static_cast<size_t>(align), kScalar);
}
void* operator new[](size_t size, std::align_val_t align) {
  return obtain_or_fail(size, static_cast<size_t>(align), kArray);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return obtain_nothrow(size, static_cast<size_t>(align), kScalar);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return obtain_nothrow(size, static_cast<size_t>(align), kArray);
}

void operator delete(void* p) noexcept { give_back(p, kScalar); }
void operator delete[](void* p) noexcept { give_back(p, kArray); }
void operator delete(void* p, size_t) noexcept { give_back(p, kScalar); }
void operator delete[](void* p, size_t) noexcept { give_back(p, kArray); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give_back(p, kScalar); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give_back(p, kArray); }
void operator delete(void* p, std::align_val_t) noexcept { give_back(p, kScalar); }
void operator delete[](void* p, std::align_val_t) noexcept { give_back(p, kArray); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { give_back(p, kScalar); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { give_back(p, kArray); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  give_back(p, kScalar);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  give_back(p, kArray);
}
