// Shuffling and dealing the deck grid with fixed seeds.
#include "cards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "deal_shape_test_helpers.h"
#include "test_helpers.h"

namespace {

using deal_shape::kFaceNames;
using deal_shape::kSuitNames;

// Checks the shuffle by reading the grid it fills, and the deal by reading the text it prints. A
// seed goes through Shuffled to give a filled grid, and Dealt turns a grid into the printed
// string. The cells start at 0 because shuffle redraws until it meets a 0 cell; on a full grid it
// would loop forever. The tests with hand-made grids overwrite every cell instead.
struct Deck {
  int cells[kSuits][kFaces] = {};
};

// Seeding right before the shuffle makes the result depend on the seed alone, since std::rand
// keeps one state for the whole program.
Deck Shuffled(unsigned seed) {
  Deck deck;
  std::srand(seed);
  shuffle(deck.cells);
  return deck;
}

std::string Dealt(const Deck& deck) {
  return testing_support::printed([&] { deal(deck.cells, kFaceNames, kSuitNames); });
}

TEST(Shuffle, EveryCardInExactlyOneCellAndTheSameSeedGivesTheSameDeck) {
  for (unsigned seed : {1u, 2u, 42u, 20240601u}) {
    Deck deck = Shuffled(seed);
    // Indexed by card number, so slot 0 stays unused and 53 slots are needed for cards 1 to 52.
    int count[kSuits * kFaces + 1] = {};
    for (auto& row : deck.cells)
      for (int cell : row) {
        // The range checks are ASSERTs because a value outside 1 to 52 must end the test before it
        // is used as an index into count.
        ASSERT_GE(cell, 1) << "seed " << seed;
        ASSERT_LE(cell, kSuits * kFaces) << "seed " << seed;
        ++count[cell];
      }
    for (int card = 1; card <= kSuits * kFaces; ++card)
      EXPECT_EQ(count[card], 1) << "card " << card << ", seed " << seed;

    Deck again = Shuffled(seed);
    EXPECT_EQ(std::memcmp(deck.cells, again.cells, sizeof deck.cells), 0) << "seed " << seed;
  }
}

// The grid is empty for card 1, so it lands on the very first draw: the
// first number drawn picks its row, the second its column.
TEST(Shuffle, RowIsDrawnBeforeColumn) {
  for (unsigned seed : {1u, 3u, 7u, 99u, 12345u}) {
    std::srand(seed);
    // The declarators are initialised left to right, so `first` holds the earlier draw. With draws
    // 6 and 15, card 1 belongs in row 6 % 4 = 2, column 15 % 13 = 2.
    int first = std::rand(), second = std::rand();
    // Seeds again with the same value, so shuffle receives the two numbers just drawn.
    Deck deck = Shuffled(seed);
    EXPECT_EQ(deck.cells[first % kSuits][second % kFaces], 1) << "seed " << seed;
  }
}

TEST(Deal, CardsInNumberOrderTwoToALineWithFixedWidths) {
  Deck deck;
  // Numbers the cells row by row: row 1, column 0 gets 14, so the Ace of Diamonds ends the line
  // that card 13, the King of Hearts, begins.
  for (int row = 0; row < kSuits; ++row)
    for (int column = 0; column < kFaces; ++column) deck.cells[row][column] = row * kFaces + column + 1;
  EXPECT_EQ(Dealt(deck),
            "  Ace of Hearts  \tDeuce of Hearts  \n"
            "Three of Hearts  \t Four of Hearts  \n"
            " Five of Hearts  \t  Six of Hearts  \n"
            "Seven of Hearts  \tEight of Hearts  \n"
            " Nine of Hearts  \t  Ten of Hearts  \n"
            " Jack of Hearts  \tQueen of Hearts  \n"
            " King of Hearts  \t  Ace of Diamonds\n"
            "Deuce of Diamonds\tThree of Diamonds\n"
            " Four of Diamonds\t Five of Diamonds\n"
            "  Six of Diamonds\tSeven of Diamonds\n"
            "Eight of Diamonds\t Nine of Diamonds\n"
            "  Ten of Diamonds\t Jack of Diamonds\n"
            "Queen of Diamonds\t King of Diamonds\n"
            "  Ace of Clubs   \tDeuce of Clubs   \n"
            "Three of Clubs   \t Four of Clubs   \n"
            " Five of Clubs   \t  Six of Clubs   \n"
            "Seven of Clubs   \tEight of Clubs   \n"
            " Nine of Clubs   \t  Ten of Clubs   \n"
            " Jack of Clubs   \tQueen of Clubs   \n"
            " King of Clubs   \t  Ace of Spades  \n"
            "Deuce of Spades  \tThree of Spades  \n"
            " Four of Spades  \t Five of Spades  \n"
            "  Six of Spades  \tSeven of Spades  \n"
            "Eight of Spades  \t Nine of Spades  \n"
            "  Ten of Spades  \t Jack of Spades  \n"
            "Queen of Spades  \t King of Spades  \n");
}

// Card 1 in the last cell: the order of printing follows the numbers, not
// the cells.
TEST(Deal, FollowsTheCardNumbersNotTheCells) {
  Deck deck;
  for (int row = 0; row < kSuits; ++row)
    for (int column = 0; column < kFaces; ++column)
      deck.cells[row][column] = kSuits * kFaces - (row * kFaces + column);
  std::string out = Dealt(deck);
  // A line is 36 characters: two cards of 17, the tab and the line end.
  EXPECT_EQ(out.substr(0, 36), " King of Spades  \tQueen of Spades  \n");
  EXPECT_EQ(out.substr(out.size() - 36), "Deuce of Hearts  \t  Ace of Hearts  \n");
}

TEST(Deal, ShuffledDeckIsAFullDealAndRepeatsForTheSameSeed) {
  for (unsigned seed : {5u, 77u}) {
    std::string out = Dealt(Shuffled(seed));
    EXPECT_TRUE(deal_shape::IsFullDeal(out)) << "seed " << seed;
    EXPECT_EQ(out, Dealt(Shuffled(seed))) << "seed " << seed;
  }
}

}  // namespace
