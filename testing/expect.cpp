// Line-by-line transcript matching with holes.
#include "expect.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace testing_support {
namespace {

// Compares two texts line by line and reports the first pair that differs. compare_transcript cuts
// both texts with split_lines, and line_matches hands a pair to match_from, which walks pattern
// and line side by side and accepts only if the line is used up. As "a\n" splits into "a" and "",
// a missing final line end leaves one line fewer and counts as a difference.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  lines.push_back(current);  // the text after the last line end (often empty)
  return lines;
}

bool match_from(const std::string& p, std::size_t pi, const std::string& s, std::size_t si) {
  while (pi < p.size()) {
    if (p.compare(pi, 2, "{{") == 0) {
      std::size_t close = p.find("}}", pi + 2);
      if (close == std::string::npos) break;  // not a hole: literal text
      std::string hole = p.substr(pi + 2, close - pi - 2);
      std::size_t next = close + 2;
      if (hole == "any") {
        // Tries the longest stretch first and recurses on the rest of the pattern. For x{{any}}y
        // on "x123y", k = 5 leaves nothing for the y, and k = 4 matches. Starting at size + 1 lets
        // the unsigned k stop at si without wrapping.
        for (std::size_t k = s.size() + 1; k-- > si;)
          if (match_from(p, next, s, k)) return true;
        return false;
      }
      if (hole == "hex") {
        if (s.compare(si, 2, "0x") != 0) return false;
        std::size_t k = si + 2;
        while (k < s.size() && std::isxdigit(static_cast<unsigned char>(s[k]))) ++k;
        if (k == si + 2) return false;
        si = k;
        pi = next;
        continue;
      }
      if (hole.rfind("int", 0) == 0) {
        std::size_t k = si;
        if (k < s.size() && s[k] == '-') ++k;
        std::size_t digits = k;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        if (k == digits) return false;
        if (hole.size() > 3) {
          std::size_t dots = hole.find("..");
          if (hole[3] != ':' || dots == std::string::npos) return false;
          // atoll stops at the first character that is no digit, so in "int:50..100:5" offset 4
          // gives 50 and dots + 2 gives 100.
          long long lo = std::atoll(hole.c_str() + 4);
          long long hi = std::atoll(hole.c_str() + dots + 2);
          long long v = std::atoll(s.substr(si, k - si).c_str());
          if (v < lo || v > hi) return false;
          // Searching from the dots skips the colon after "int".
          std::size_t width_at = hole.find(':', dots);
          if (width_at != std::string::npos) {  // left-justified in a field
            std::size_t width = static_cast<std::size_t>(std::atoi(hole.c_str() + width_at + 1));
            if (k - si > width) return false;
            // Blanks must fill the field: "85" in a width of 5 needs three, and k moves past them.
            for (std::size_t fill = k - si; fill < width; ++fill, ++k)
              if (k >= s.size() || s[k] != ' ') return false;
          }
        }
        si = k;
        pi = next;
        continue;
      }
    }
    // A hole with an unknown name also lands here, so its braces must stand in the line as they
    // are.
    if (si >= s.size() || p[pi] != s[si]) return false;
    ++pi;
    ++si;
  }
  return si == s.size();
}

}  // namespace

bool line_matches(const std::string& pattern, const std::string& line) {
  return match_from(pattern, 0, line, 0);
}

Mismatch compare_transcript(const std::string& expected, const std::string& actual) {
  std::vector<std::string> want = split_lines(expected);
  std::vector<std::string> got = split_lines(actual);
  Mismatch m;
  // Running to the longer count reports surplus lines on either side.
  std::size_t n = want.size() > got.size() ? want.size() : got.size();
  for (std::size_t i = 0; i < n; ++i) {
    bool have_want = i < want.size(), have_got = i < got.size();
    if (have_want && have_got && line_matches(want[i], got[i])) continue;
    m.found = true;
    m.line = static_cast<int>(i) + 1;
    m.expected = have_want ? want[i] : "(no more lines)";
    m.actual = have_got ? got[i] : "(no more lines)";
    return m;
  }
  return m;
}

}  // namespace testing_support
