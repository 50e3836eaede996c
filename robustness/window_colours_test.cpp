// `color` recolours the whole window at once: after every `color` of the
// real bitladder in a pseudo-terminal, every cell of the screen that a
// terminal would show, text and blank alike, is in the new pair, also the
// cells cleared and written under the colours before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_session.h"
#include "screen_model.h"

namespace {

namespace ts = testing_support;

constexpr int kColumns = 100, kRows = 30;

struct Pair {
  const char* command;
  const char* foreground;
  const char* background;
};

// Where each `color` ends in the output: after its OSC 10 and the SGR
// right after it, if any.
std::vector<std::size_t> colour_ends(const std::string& out) {
  std::vector<std::size_t> ends;
  for (std::size_t at = out.find("\033]10;"); at != std::string::npos;
       at = out.find("\033]10;", at + 1)) {
    std::size_t end = out.find('\007', at);
    if (end == std::string::npos) break;
    ++end;
    if (out.compare(end, 2, "\033[") == 0) {
      std::size_t m = out.find('m', end);
      if (m != std::string::npos) end = m + 1;
    }
    ends.push_back(end);
  }
  return ends;
}

TEST(WindowColours, EveryColorOfBitladderRecoloursEveryCell) {
  const std::vector<Pair> pairs = {
      {"color FA", "#00FF00", "#FFFFFF"},
      {"color EC", "#FF0000", "#FFFF00"},
      {"color 67", "#C0C0C0", "#808000"},
  };
  ts::PtySession session;
  ASSERT_TRUE(session.start(BITLADDER, {}, "", kColumns, kRows));
  ASSERT_TRUE(session.wait_for(" Въведете n = ", 90));
  session.send("2\r");
  ASSERT_TRUE(session.wait_for("Въведете Y/N ! ", 30));
  session.send("N\r");
  const std::string pause = "Press any key to continue . . . ";
  ASSERT_TRUE(session.wait_for(pause, 30));
  ASSERT_TRUE(session.wait_for_raw_mode(5));
  const std::string out = session.output();
  session.send("x");
  EXPECT_EQ(session.wait_exit(5), 0);

  std::vector<std::size_t> ends = colour_ends(out);
  ASSERT_EQ(ends.size(), pairs.size()) << "one window colour change per `color`";
  ts::ScreenModel screen(kColumns, kRows);
  std::size_t fed = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    screen.feed(out.substr(fed, ends[i] - fed));
    fed = ends[i];
    EXPECT_EQ(screen.first_cell_not_in(pairs[i].foreground, pairs[i].background), "")
        << "right after " << pairs[i].command;
  }
  // And the text written after the last `color`, up to the pause.
  screen.feed(out.substr(fed, out.rfind(pause) + pause.size() - fed));
  EXPECT_EQ(screen.first_cell_not_in(pairs.back().foreground, pairs.back().background), "")
      << "at the closing pause";
}

}  // namespace
