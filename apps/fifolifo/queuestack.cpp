// The queue and the stack.
#include "queuestack.h"

#include <new>

Node* queueFront = nullptr;
Node* queueRear = nullptr;
Node* stackTop = nullptr;

// A node that cannot be obtained leaves the structure as it was: the value
// is not stored, and nothing is written through a null pointer.

void push(int value) {
  Node* formerTop = stackTop;
  Node* node = new (std::nothrow) Node;
  if (node == nullptr) return;  // no memory for a node: the value is not pushed
  stackTop = node;
  stackTop->value = value;
  stackTop->next = formerTop;
}

int pop(int& value) {
  if (stackTop == nullptr) return 0;
  Node* top = stackTop;
  value = top->value;
  stackTop = top->next;
  delete top;
  return 1;
}

void enqueue(int value) {
  Node* formerRear = queueRear;
  Node* node = new (std::nothrow) Node;
  if (node == nullptr) return;  // no memory for a node: the value is not queued
  queueRear = node;
  queueRear->value = value;
  queueRear->next = nullptr;
  if (formerRear != nullptr) formerRear->next = queueRear;
  if (queueFront == nullptr) queueFront = queueRear;
}

int dequeue(int& value) {
  if (queueFront == nullptr) return 0;
  Node* front = queueFront;
  value = front->value;
  queueFront = front->next;
  if (queueFront == nullptr) queueRear = nullptr;
  delete front;
  return 1;
}
