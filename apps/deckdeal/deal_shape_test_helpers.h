// For the tests only: whether a printed deal has the shape every deal must have.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace deal_shape {

inline const char* const kFaceNames[] = {"Ace",   "Deuce", "Three", "Four", "Five",
                                         "Six",   "Seven", "Eight", "Nine", "Ten",
                                         "Jack",  "Queen", "King"};
inline const char* const kSuitNames[] = {"Hearts", "Diamonds", "Clubs", "Spades"};

// One printed card: the face right-aligned in 5, " of ", the suit
// left-aligned in 8. Gives "Face of Suit" without the padding, or "".
inline std::string CardName(const std::string& field) {
  if (field.size() != 17 || field.compare(5, 4, " of ") != 0) return "";
  std::string face = field.substr(0, 5), suit = field.substr(9);
  for (const char* f : kFaceNames)
    for (const char* s : kSuitNames)
      if (face == std::string(5 - std::string(f).size(), ' ') + f &&
          suit == s + std::string(8 - std::string(s).size(), ' '))
        return std::string(f) + " of " + s;
  return "";
}

// 26 lines of two cards, a tab between them and a line end after the
// second, and every face and suit combination exactly once.
inline testing::AssertionResult IsFullDeal(const std::string& text) {
  std::set<std::string> seen;
  std::size_t at = 0;
  for (int line = 1; line <= 26; ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos)
      return testing::AssertionFailure() << "only " << line - 1 << " lines";
    std::string row = text.substr(at, end - at);
    if (row.size() != 35 || row[17] != '\t')
      return testing::AssertionFailure() << "line " << line << " is not two cards: [" << row
                                         << "]";
    for (std::string card : {row.substr(0, 17), row.substr(18)}) {
      std::string name = CardName(card);
      if (name.empty())
        return testing::AssertionFailure() << "line " << line << ": bad card [" << card << "]";
      if (!seen.insert(name).second)
        return testing::AssertionFailure() << name << " dealt twice";
    }
    at = end + 1;
  }
  if (at != text.size())
    return testing::AssertionFailure() << "text after the 26th line: [" << text.substr(at)
                                       << "]";
  return testing::AssertionSuccess();
}

}  // namespace deal_shape
