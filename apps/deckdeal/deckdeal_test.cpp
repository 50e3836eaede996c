// The card dealer run as a user meets it: a new deal every run, so the
// output is checked for its fixed texts and the shape of the deal.
#include <gtest/gtest.h>

#include <string>

#include "deal_shape_test_helpers.h"
#include "process.h"

namespace {

const std::string kHeading = "{mode 200}\n\t Cards after shuffle: \n\n ";
const std::string kClosing = "{pause}Press any key to continue . . . \n";

TEST(DeckdealRun, HeadingTwentySixLinesOfCardsAndThePause) {
  testing_support::RunResult run = testing_support::run_program(PROGRAM, {}, {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_GE(run.out.size(), kHeading.size() + kClosing.size()) << run.out;
  EXPECT_EQ(run.out.substr(0, kHeading.size()), kHeading);
  EXPECT_EQ(run.out.substr(run.out.size() - kClosing.size()), kClosing);
  // The blank that ends the heading stands before the first card line only.
  std::string cards = run.out.substr(kHeading.size(),
                                     run.out.size() - kHeading.size() - kClosing.size());
  EXPECT_TRUE(deal_shape::IsFullDeal(cards)) << cards;
}

}  // namespace
