// The grade table's operations on small tables.
#include "gradebook.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "test_helpers.h"

namespace {

// A table built from rows of grades, with the sizes set to match.
class Table {
 public:
  // The sizes are set first because AllocateTable reads them. Grades are given row by row: with 3
  // columns, k = 4 lands in row 1, column 1. Cells not listed keep the 0 from allocation, and a
  // table without columns must be given no grades, since k is divided by `columns`.
  Table(int rows, int columns, const std::vector<int>& grades = {}) {
    students = rows;
    exams = columns;
    table_ = AllocateTable();
    for (std::size_t k = 0; k < grades.size(); ++k)
      table_[k / columns][k % columns] = grades[k];
  }
  // Rows are released by the current value of `students`, so a test keeps one Table at a time and
  // leaves the sizes alone until it is gone.
  ~Table() {
    ReleaseRows(table_);
    std::free(table_);
  }
  int** get() { return table_; }

 private:
  int** table_;
};

using testing_support::printed;

struct StatsCase {
  const char* name;
  int rows, columns;
  std::vector<int> grades;
  int min, max;
  // One expected average per student, in row order; an empty list checks none.
  std::vector<double> averages;
};

class Stats : public testing::TestWithParam<StatsCase> {};

TEST_P(Stats, MinMaxAverage) {
  const StatsCase& c = GetParam();
  Table t(c.rows, c.columns, c.grades);
  EXPECT_EQ(MinGrade(t.get()), c.min) << c.name;
  EXPECT_EQ(MaxGrade(t.get()), c.max) << c.name;
  for (std::size_t s = 0; s < c.averages.size(); ++s)
    EXPECT_DOUBLE_EQ(Average(t.get(), static_cast<int>(s)), c.averages[s]) << c.name;
}

// Tables without cells return the starting values, minimum 100 and maximum 0. In the two-row case
// the rows are 75, 75, 75 and 100, 100, 0, so the averages are 225 / 3 and 200 / 3.
INSTANTIATE_TEST_SUITE_P(
    Tables, Stats,
    testing::ValuesIn(std::vector<StatsCase>{
        {"empty table", 0, 0, {}, 100, 0, {}},
        {"students without exams", 2, 0, {}, 100, 0, {0.0, 0.0}},
        {"exams without students", 0, 3, {}, 100, 0, {}},
        {"one row", 1, 3, {50, 60, 70}, 50, 70, {60.0}},
        {"75 and 66.67", 2, 3, {75, 75, 75, 100, 100, 0}, 0, 100, {75.0, 200.0 / 3.0}},
        {"extremes", 1, 2, {0, 100}, 0, 100, {50.0}},
    }));

TEST(PrintArray, RowAndHeaderLineUp) {
  Table t(1, 3, {50, 60, 70});
  // The first 12 blanks come from the line before the blocks, the next 12 from the header corner.
  // Each header and each grade takes six characters, so "50" starts one place right of its
  // bracket.
  EXPECT_EQ(printed([&] { PrintArray(t.get()); }),
            std::string(12, ' ') + "\n\n" + std::string(12, ' ') + "[01]  [02]  [03]  " +
                "\nstudent[1]   50    60    70   \n\n");
}

// The student rows are printed inside the loop over exam blocks, so without exams none of the
// three students appears.
TEST(PrintArray, ZeroExamsPrintsBlanksOnly) {
  Table t(3, 0);
  EXPECT_EQ(printed([&] { PrintArray(t.get()); }), std::string(12, ' ') + "\n\n");
}

TEST(PrintArray, ZeroStudentsPrintsHeadersOnly) {
  Table t(0, 12);
  std::string out = printed([&] { PrintArray(t.get()); });
  EXPECT_EQ(out, std::string(12, ' ') + "\n\n" + std::string(12, ' ') +
                     "[01]  [02]  [03]  [04]  [05]  [06]  [07]  [08]  [09]  [10]  " + "\n\n" +
                     std::string(12, ' ') + "[11]  [12]  " + "\n\n");
}

TEST(PrintArray, TwelveExamsInTwoBlocksWithLabelsForStudentsNineAndTen) {
  std::vector<int> grades(10 * 12);
  // The values run from 50 to 100 and start again, so neighbouring cells differ and a wrong column
  // would be noticed.
  for (std::size_t k = 0; k < grades.size(); ++k) grades[k] = static_cast<int>(k % 51 + 50);
  Table t(10, 12, grades);
  std::string out = printed([&] { PrintArray(t.get()); });
  std::string second_block = "\n\n" + std::string(12, ' ') + "[11]  [12]  \nstudent[1]  ";
  EXPECT_NE(out.find("[09]  [10]  \nstudent[1]  "), std::string::npos);
  EXPECT_NE(out.find(second_block), std::string::npos);
  EXPECT_NE(out.find("\nstudent[9]   "), std::string::npos) << "two blanks after [9]";
  EXPECT_NE(out.find("\nstudent[10]  "), std::string::npos) << "one blank after [10]";
  // Student 10's row of the second block: the grades of exams 11 and 12.
  EXPECT_NE(out.find("\nstudent[10]  " + std::to_string(grades[9 * 12 + 10]) + "    " +
                     std::to_string(grades[9 * 12 + 11]) + "   \n\n"),
            std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

TEST(PrintArray, ReleasedRowsShowZeros) {
  Table t(2, 2, {55, 66, 77, 88});
  // The row table outlives its rows. The destructor releases the same rows again, which works
  // because their pointers are now null.
  ReleaseRows(t.get());
  EXPECT_EQ(printed([&] { PrintArray(t.get()); }),
            std::string(12, ' ') + "\n\n" + std::string(12, ' ') + "[01]  [02]  " +
                "\nstudent[1]   0     0    \nstudent[2]   0     0    \n\n");
}

// The typed text runs through every kind of answer: -1 is refused but the 0 after it on the same
// line is still read for grade 1. For grade 2, 101 and then the word are refused before 100 is
// taken, and grade 3 meets the end of input.
TEST(GradesInput, RefusesOutOfRangeAndWordsThenStopsAtTheEnd) {
  Table t(1, 3);
  std::string out =
      testing_support::session("-1 0\n101 abc 7\n100\n", [&] { GradesInput(t.get()); });
  EXPECT_EQ(out,
            "\n Input student [1] grades\n"
            "[1] grade:  Please input a valid grade(0-100)!\n"
            "[1] grade: [2] grade:  Please input a valid grade(0-100)!\n"
            "[2] grade:  Please input a valid grade(0-100)!\n"
            "[2] grade: [3] grade: ");
  EXPECT_EQ(t.get()[0][0], 0);
  EXPECT_EQ(t.get()[0][1], 100) << "the word dropped the rest of its line, 7 included";
  EXPECT_EQ(t.get()[0][2], 0) << "not entered before the end of input";
}

TEST(TestGradesInput, EveryGradeFrom50To100) {
  // The generator is seeded from the clock, so the values differ between runs and only their range
  // can be checked; 600 cells give each limit a fair chance to be broken.
  Table t(20, 30);
  TestGradesInput(t.get());
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 30; ++c) {
      EXPECT_GE(t.get()[r][c], 50);
      EXPECT_LE(t.get()[r][c], 100);
    }
}

}  // namespace
