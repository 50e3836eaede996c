// The inventory item: what show prints for a name, a price and a quantity,
// and a name longer than the item holds cut to 19 characters.
#include "inventory.h"

#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_helpers.h"

namespace {

std::string Shown(inventory& ob) {
  return testing_support::printed([&] { ob.show(); });
}

struct ShowCase {
  const char* name;
  const char* item;
  double cost;
  int on_hand;
  const char* line;  // the line after the heading
};

class InventoryShowTest : public testing::TestWithParam<ShowCase> {};

TEST_P(InventoryShowTest, PrintsHeadingAndLine) {
  const ShowCase& c = GetParam();
  inventory ob(c.item, c.cost, c.on_hand);
  EXPECT_EQ(Shown(ob), std::string("\n The item of inventory is: \n") + c.line + "\n");
}

const ShowCase kCases[] = {
    {"FirstEdition", "Computer", 999.95, 12, "Computer: Price: $999.95  On hand: 12"},
    {"SecondEdition", "Computer", 1999.95, 2, "Computer: Price: $1999.95  On hand: 2"},
    // Default formatting: no forced decimals, six significant digits.
    {"WholePrice", "Desk", 1000.0, 0, "Desk: Price: $1000  On hand: 0"},
    {"SevenDigitPrice", "Car", 1234567.0, 1, "Car: Price: $1.23457e+06  On hand: 1"},
    {"EmptyName", "", 0.5, -3, ": Price: $0.5  On hand: -3"},
    {"NameOf19Kept", "abcdefghijklmnopqrs", 1, 1, "abcdefghijklmnopqrs: Price: $1  On hand: 1"},
    {"NameOf20Cut", "abcdefghijklmnopqrst", 1, 1, "abcdefghijklmnopqrs: Price: $1  On hand: 1"},
    {"LongNameCut", "Computer with a very long description", 2, 7,
     "Computer with a ver: Price: $2  On hand: 7"},
};

INSTANTIATE_TEST_SUITE_P(Items, InventoryShowTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ShowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
