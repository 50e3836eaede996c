// The page's new and delete (backends/web/heap.cpp) met as a program meets
// them: the first word of standard input names what it does, and each
// mistake is made once, so that the test (web/runtime/heap_test.mjs) can
// see which words stop it. Built for the page only.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

struct alignas(64) Wide {
  char bytes[64];
};

int g_static = 0;
// A list that static data holds on to: its blocks are reached at the end.
struct Link {
  Link* next;
  int value;
};
Link* g_list = nullptr;

// Keeps the compiler from seeing through a pointer.
template <typename T>
T* hidden(T* p) {
  T* volatile copy = p;
  return copy;
}

}  // namespace

int main() {
  char what[32] = {};
  if (std::scanf("%31s", what) != 1) return 2;
  std::string mode = what;

  if (mode == "double_small") {
    int* p = new int(1);
    delete p;
    delete hidden(p);
  } else if (mode == "double_large") {
    char* p = new char[5000];
    delete[] p;
    delete[] hidden(p);
  } else if (mode == "stack") {
    int x = 1;
    delete hidden(&x);
  } else if (mode == "static") {
    delete hidden(&g_static);
  } else if (mode == "inside_count") {
    // The word before the address reads to glibc as a size with its
    // mapped bit (2).
    int* a = new int[4];
    a[0] = 3;
    delete[] hidden(a + 1);
  } else if (mode == "inside_plain") {
    int* a = new int[4];
    a[0] = 0;
    delete[] hidden(a + 1);
  } else if (mode == "string_array") {
    std::string* s = new std::string[3];
    delete hidden(s);
  } else if (mode == "scalar_of_array") {
    int* a = new int[4];
    delete hidden(a);
  } else if (mode == "array_of_scalar") {
    int* p = new int(1);
    delete[] hidden(p);
  } else if (mode == "past_small") {
    // glibc's chunk for 8 bytes has 24 usable, then the next chunk's size.
    char* p = new char[8];
    hidden(p)[24] = 0;
    delete[] p;
  } else if (mode == "past_large") {
    // 2000 bytes are given 2008.
    char* p = new char[2000];
    hidden(p)[2008] = 0;
    delete[] p;
  } else if (mode == "within_slack") {
    // Writes past each request but within what glibc's chunk gives it
    // pass there, and so here.
    char* a = new char[8];
    std::memset(hidden(a) + 8, 1, 16);
    int* b = new int[4];
    hidden(b)[4] = 4;
    hidden(b)[5] = 5;
    char* c = new char[2000];
    std::memset(hidden(c) + 2000, 1, 8);
    delete[] a;
    delete[] b;
    delete[] c;
    std::printf("slack passed\n");
  } else if (mode == "double_aligned") {
    Wide* w = new Wide;
    delete w;
    delete hidden(w);
  } else if (mode == "leak") {
    // Two blocks kept (40 and 1 bytes); the string's and the vector's are
    // released.
    int* kept = new int[10];
    char* one = new char;
    std::string text(100, 'x');
    std::vector<int> numbers(1000, 7);
    std::printf("%d %c %zu %zu\n", kept[0] = 1, *one = 'y', text.size(), numbers.size());
  } else if (mode == "held_at_exit") {
    // exit() inside main: the block that main's local still points at, and
    // the list that a static pointer holds (two links, the second reached
    // through the first), are not leaked; the block whose last pointer was
    // dropped before is.
    int* held = new int[4];
    for (int i = 0; i < 2; ++i) g_list = new Link{g_list, i};
    int* dropped = hidden(new int[2]);
    dropped = nullptr;
    std::printf("%d %d %d\n", held[0] = 3, g_list->next->value, dropped == nullptr);
    std::printf("ran on\n");
    std::fflush(stdout);
    std::exit(0);
  } else if (mode == "churn") {
    // Many blocks made and released in a loop, some kept a while, all of
    // them aligned as asked and released by the end.
    std::vector<char*> held;
    unsigned bad = 0;
    for (unsigned i = 0; i < 200000; ++i) {
      std::size_t size = (i * 2654435761u) % 300;
      char* p = new char[size];
      std::memset(p, static_cast<int>(i), size);
      if (i % 3 == 0) {
        held.push_back(p);
      } else {
        delete[] p;
      }
      if (held.size() > 500) {
        for (char* q : held) delete[] q;
        held.clear();
      }
      if (i % 1000 == 0) {
        Wide* w = new Wide[3];
        bad += reinterpret_cast<std::uintptr_t>(w) % alignof(Wide) != 0;
        delete[] w;
        Wide* one = new Wide;
        bad += reinterpret_cast<std::uintptr_t>(one) % alignof(Wide) != 0;
        delete one;
      }
    }
    for (char* q : held) delete[] q;
    std::printf("misaligned %u\n", bad);
  } else if (mode == "too_big") {
    // More than the page's memory can give: the nothrow form gives null,
    // the other ends as std::bad_alloc does.
    std::size_t huge = static_cast<std::size_t>(-1) / 2;
    char* none = new (std::nothrow) char[huge];
    std::printf("nothrow %s\n", none == nullptr ? "null" : "a block");
    std::fflush(stdout);
    char* p = new char[hidden(&huge)[0]];
    std::printf("obtained %p\n", static_cast<void*>(p));
  } else {
    return 2;
  }
  std::printf("ran on\n");
  return 0;
}
