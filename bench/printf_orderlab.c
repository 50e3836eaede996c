/* The yardstick for the workbench's output path: the same run of adding
   numbers, listing them and leaving, written with scanf and printf alone.
   It understands just the menu choices 1, 3 and 10 and prints, byte for
   byte, what the workbench prints for them. */
#include <stdio.h>
#include <stdlib.h>

/* The text ends in a newline and printf adds another, which makes the blank line under the menu. */
static const char menu[] =
    "***************** Меню ******************\n"
    "*  1. Добавяне на числа в масива        *\n"
    "*  2. Изчистване на масива              *\n"
    "*  3. Извеждане на числата от масива    *\n"
    "*****************************************\n"
    "* Изберете алгоритъм за сортиране на    *\n"
    "* масив от цели числа.                  *\n"
    "*****************************************\n"
    "*  4. Exchange Sort                     *\n"
    "*  5. Bubble Sort                       *\n"
    "*  6. Cocktail Sort                     *\n"
    "*  7. Insertion Sort                    *\n"
    "*  8. Selection Sort                    *\n"
    "*  9. Shell Sort                        *\n"
    "* 10. Изход                             *\n"
    "*****************************************\n";

static const char closing[] =
    "\n"
    "******************************\n"
    "* Автор: Примерин Тестовски  *\n"
    "* Специалност: ЗЕВ           *\n"
    "* Група: 2Б                  *\n"
    "* Курс: 1                    *\n"
    "* Факултетен номер: 40517845 *\n"
    "* 10.3.2017                  *\n"
    "******************************\n"
    "\n"
    " Натиснете произволен клавиш, за да излезете...\n";

int main(void) {
  int* a = NULL;
  int size = 0, c = 0, i;
  for (;;) {
    printf("%s\n", menu);
    printf("Въведете вашия избор: ");
    /* End of input or a word that is not a number counts as choice 10, so the loop cannot run on
       without input. */
    if (scanf("%d", &c) != 1) c = 10;
    if (c == 1) {
      int count = 0;
      printf("Въведете брой числа за добавяне: ");
      if (scanf("%d", &count) != 1 || count < 0) count = 0;
      /* The extra byte keeps the requested size above zero. After adding 0 numbers to an empty
         array, a is therefore non-null, and choice 3 prints the heading with no entries instead of
         the message for a missing array. */
      a = realloc(a, (size_t)(size + count) * sizeof *a + 1);
      if (a == NULL) return 0;
      for (i = size; i < size + count; i++) {
        printf("a[%d]= ", i);
        /* A word that is not a number stays unread, so the remaining entries become 0 too and the
           next menu read ends the run. */
        if (scanf("%d", &a[i]) != 1) a[i] = 0;
      }
      /* size grows only after the loop, whose start and end both depend on the old value. */
      size += count;
    } else if (c == 3 && a == NULL) {
      printf("Няма въведени числа в масива.\n");
    } else if (c == 3) {
      printf("\n Числата в масива са: \n");
      for (i = 0; i < size; i++) printf("a[%d]= %d\n", i, a[i]);
    }
    printf("\n");
    /* The check follows the blank line, so leaving prints that line as well. */
    if (c == 10) break;
  }
  printf("\a");
  free(a);
  printf("%s\n", closing);
  printf("Press any key to continue . . . \n");
  return 0;
}
