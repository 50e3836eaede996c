// The grade table: one row of grades per student, one column per exam,
// reached through a pointer to an array of row pointers.
#pragma once

extern int students;  // rows
extern int exams;     // columns

// The row table and then every row, in row order, all grades 0; null when
// the memory cannot be obtained (nothing is kept then).
int** AllocateTable();

// Releases every row in row order and leaves null in its place; the row
// table itself stays.
void ReleaseRows(int** studentsGrades);

// Reads every grade, 0 to 100, asking again for a refused one. Stops at
// the end of input, leaving the grades not entered as they were.
void GradesInput(int** studentsGrades);

// Every grade drawn at random from 50 to 100.
void TestGradesInput(int** studentsGrades);

// The table in blocks of ten exam columns; a released row shows zeros.
void PrintArray(int** gradesMatrix);

int MinGrade(int** studentsGrades);
int MaxGrade(int** studentsGrades);

// The average of one student's grades; 0 when there are no exams.
double Average(int** studentsGrades, int student);
