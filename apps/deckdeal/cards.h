// The deck grid: the card numbers 1 to 52 placed at random free cells of a
// 4 x 13 grid (one row per suit, one column per face) and dealt in number order.
#pragma once

constexpr int kSuits = 4;
constexpr int kFaces = 13;

// Places the cards 1 to 52, in that order, each at a cell drawn at random
// (row first, then column) and drawn again until the cell is free. Every
// cell of `wDeck` must be 0 at the call.
void shuffle(int wDeck[][kFaces]);

// Prints the cards to std::cout in number order, as the face right-aligned
// in 5 characters, " of " and the suit left-aligned in 8, with a tab after
// an odd-numbered card and a line end after an even-numbered one.
void deal(const int wDeck[][kFaces], const char* const wFace[], const char* const wSuit[]);
