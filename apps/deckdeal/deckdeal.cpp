// The card dealer: shuffles a deck of 52 cards and deals it two to a line.
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "cards.h"
#include "console.h"

int main() {
  con::system("mode 200");
  const char* suit[kSuits] = {"Hearts", "Diamonds", "Clubs", "Spades"};
  const char* face[kFaces] = {"Ace",   "Deuce", "Three", "Four", "Five",  "Six", "Seven",
                              "Eight", "Nine",  "Ten",   "Jack", "Queen", "King"};
  int deck[kSuits][kFaces] = {};

  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::cout << "\n\t Cards after shuffle: \n\n ";
  shuffle(deck);
  deal(deck, face, suit);
  con::system("pause");
  return 0;
}
