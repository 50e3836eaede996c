// The queue-to-stack converter: typed integers go into a queue, move from
// its front onto a stack, and come off the stack in reverse; a start sound
// plays meanwhile.
#include <iostream>

#include "console.h"
#include "queuestack.h"

int main() {
  PlaySoundA("start.wav", nullptr, SND_ASYNC);
  SetConsoleOutputCP(1251);
  con::system("color 0E");
  con::system("title Програма за опериране с опашка и стек.");

  std::cout << "\n Програма за преобразуване на опашка в стек - динамични структури \n\n ";
  std::cout << "\n Въведете цели числа ('/' за край): ";

  // The first item that is not an int, or the end of input, ends the list.
  int number = 0;
  while (std::cin >> number) enqueue(number);

  std::cout << "\n Опашката е: ";
  while (dequeue(number) == 1) {
    std::cout << number << "  ";
    push(number);
  }
  std::cout << "\n Стекът е: ";
  while (pop(number) == 1) std::cout << number << "  ";
  std::cout << std::endl << std::endl;

  std::cout << "\n \t |===================================================|";
  std::cout << "\n \t | Т1 Селф Програма - Преобразуване на опашка в стек |";
  std::cout << "\n \t |                                                   |";
  std::cout << "\n \t |             Автор: Светлин Образов                |";
  std::cout << "\n \t |                                                   |";
  std::cout << "\n \t |  ЗЕВ, Ф.Н.: 40517398, група: 2а. 12.3.2017        |";
  std::cout << "\n \t |===================================================|";
  std::cout << "\n \n \t                      Приятен ден!";
  std::cout << std::endl << std::endl;

  con::system("pause");
  return 0;
}
