// Shuffling the deck grid and dealing it.
#include "cards.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>

void shuffle(int wDeck[][kFaces]) {
  int row = 0;
  int column = 0;
  for (int card = 1; card <= kSuits * kFaces; ++card) {
    do {
      row = std::rand() % kSuits;
      column = std::rand() % kFaces;
    } while (wDeck[row][column] != 0);
    wDeck[row][column] = card;
  }
}

// Every card number is compared with all 52 cells; exactly one matches.
void deal(const int wDeck[][kFaces], const char* const wFace[], const char* const wSuit[]) {
  for (int card = 1; card <= kSuits * kFaces; ++card)
    for (int row = 0; row < kSuits; ++row)
      for (int column = 0; column < kFaces; ++column)
        if (wDeck[row][column] == card)
          std::cout << std::setw(5) << std::right << wFace[column] << " of " << std::setw(8)
                    << std::left << wSuit[row] << (card % 2 == 0 ? '\n' : '\t');
}
