// The real second edition of the binary code table in a pseudo-terminal:
// the whole window recoloured FA, then EC after the cleared screen, then 67
// for the author line; the introduction animated in real time; and the
// terminal's colours, title and modes put back at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "process.h"
#include "pty_session.h"

namespace {

namespace ts = testing_support;


const std::string kColourFA = "\033]11;#FFFFFF\007\033]10;#00FF00\007\033[39;49m";
const std::string kColourEC = "\033]11;#FFFF00\007\033]10;#FF0000\007\033[39;49m";
const std::string kColour67 = "\033]11;#808000\007\033]10;#C0C0C0\007\033[39;49m";
const std::string kClear = "\033[H\033[2J";

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Where `part` is found in `text` at or after `from`; npos when it is not.
std::size_t find_after(const std::string& text, const std::string& part, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(part, from);
}

TEST(Bitladder2Terminal, ColoursClearsAnimatesAndPutsTheTerminalBack) {
  ts::PtySession session;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(session.start(BITLADDER2, {ts::kKeepsMemory}));
  termios before = session.initial_modes();

  // 531 characters, 50 ms after each, then 2 s before the screen clears.
  ASSERT_TRUE(session.wait_for(u8" Въведете n = ", 90));
  EXPECT_GE(seconds_since(start), 531 * 0.05 + 2.0);
  const std::string& out = session.output();
  std::size_t at = find_after(out, "\033]0;" + std::string(u8"Програма за преобразуване от "
                                                           u8"десетичен в двоичен код.") + "\007", 0);
  EXPECT_NE(at, std::string::npos) << "the window title";
  at = find_after(out, "Active code page: 1251\r\n", at);
  at = find_after(out, kColourFA + u8"\r\n Програмата моделира", at);
  EXPECT_NE(at, std::string::npos) << "light green on bright white before the introduction";
  at = find_after(out, u8"анимация на текста. " + kClear + kColourEC + u8"\r\n Въведете n = ", at);
  EXPECT_NE(at, std::string::npos) << "the screen cleared, then light red on light yellow";

  auto typed = std::chrono::steady_clock::now();
  session.send("2\r");
  ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 30));
  EXPECT_GE(seconds_since(typed), 4 * 0.2 + 5.0);  // a pause per row, then 5 s
  at = find_after(out, u8"   Число Двоичен код \r\n     0:  00\r\n     1:  01\r\n"
                       u8"     2:  10\r\n     3:  11\r\n" + kColour67 +
                       u8"\r\n\t Автор на програмата: ", at);
  EXPECT_NE(at, std::string::npos) << "the table, then white on yellow for the author line";
  EXPECT_EQ(out.find(u8"Желаете ли"), std::string::npos) << "no repeat question";

  std::size_t pause_at = out.rfind("Press any key to continue . . . ");
  session.send("x");
  EXPECT_EQ(session.wait_exit(5), 0);
  std::string tail = session.output().substr(pause_at);
  EXPECT_NE(tail.find("\033[0m\033]110;\007\033]111;\007"), std::string::npos)
      << "the window's own colours back";
  EXPECT_NE(tail.find("\033[23;0t"), std::string::npos) << "the title back";
  EXPECT_TRUE(ts::same_modes(session.modes(), before));
}

}  // namespace
