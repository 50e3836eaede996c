// The introduction of the binary code table, shown one character at a time.
// The first edition has ten lines; the second lacks the line about the
// released memory, since it releases nothing. Each text is a literal, so
// that the program's array `text` is a copy sized by it.
#pragma once

#define BITLADDER_INTRO_LINE1 " Програмата моделира вариант на преобразуване от десетичен в двоичен код."
#define BITLADDER_INTRO_LINE2 " Използва се рекурсивна функция binary( ) за преобразуване чрез делене на 2"
#define BITLADDER_INTRO_LINE3 " и отделяне на остатъците (0 или 1)."
#define BITLADDER_INTRO_LINE4 " По въведена от клавиатурата стойност на двоичните битове се определя"
#define BITLADDER_INTRO_LINE5 " броя двоични комбинации и се заделя съответна динамична памет "
#define BITLADDER_INTRO_LINE6 " (приложен е вариант с указател към указатели - **). "
#define BITLADDER_INTRO_LINE7 " На екрана се извежда всяка от стойностите в десетичен и в двоичен код - "
#define BITLADDER_INTRO_LINE8 " с подсказващ текст. "
#define BITLADDER_INTRO_LINE9 " Освобождава се заетата динамична памет и се показва съдържанието й. "
#define BITLADDER_INTRO_LINE10 " Използвани са цветови ефекти, както и анимация на текста. "

// The lines both editions share, each with its line end.
#define BITLADDER_INTRO_HEAD \
  "\n" \
  BITLADDER_INTRO_LINE1 "\n" \
  BITLADDER_INTRO_LINE2 "\n" \
  BITLADDER_INTRO_LINE3 "\n" \
  BITLADDER_INTRO_LINE4 "\n" \
  BITLADDER_INTRO_LINE5 "\n" \
  BITLADDER_INTRO_LINE6 "\n" \
  BITLADDER_INTRO_LINE7 "\n" \
  BITLADDER_INTRO_LINE8 "\n"

#define BITLADDER_INTRO_FIRST BITLADDER_INTRO_HEAD BITLADDER_INTRO_LINE9 "\n" BITLADDER_INTRO_LINE10

#define BITLADDER_INTRO_SECOND BITLADDER_INTRO_HEAD BITLADDER_INTRO_LINE10
