// The real line search at a terminal: Ctrl+D closes the lines, and the
// pattern is still typed after it; Cyrillic comes and goes as UTF-8.
#include <gtest/gtest.h>

#include "pty_session.h"

namespace {

namespace ts = testing_support;

TEST(LinefindTerminal, PatternIsTypedAfterCtrlD) {
  ts::PtySession session;
  ASSERT_TRUE(session.start(LINEFIND));
  ASSERT_TRUE(session.wait_for("ctrl+Z за край\r\n", 5));
  session.send("абвб\r");
  session.send("\x04");  // end of input at the start of the second line
  ASSERT_TRUE(session.wait_for(" Въведете низ за търсене:\r\n", 5));
  session.send("б\r");
  ASSERT_TRUE(session.wait_for("път(и)!\r\n", 5)) << session.output();
  EXPECT_NE(session.output().find(" Ред 0:  абвб\r\n\r\n Низът се среща 2 път(и)!\r\n"),
            std::string::npos)
      << session.output();
  session.send("q");
  EXPECT_EQ(session.wait_exit(5), 0);
}

}  // namespace
