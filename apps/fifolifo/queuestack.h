// A linked queue and a linked stack of ints: a node is obtained when a
// value enters a structure and released as soon as it leaves it.
#pragma once

struct Node {
  int value;
  Node* next;  // the following node; null at the last one
};

// The queue runs from queueFront (the next to leave) along the links to
// queueRear; both are null when it is empty. stackTop is the next value to
// leave the stack, null when it is empty.
extern Node* queueFront;
extern Node* queueRear;
extern Node* stackTop;

// Puts `value` on top of the stack.
void push(int value);

// Takes the top value into `value` and releases its node: 1. For an empty
// stack: 0, and `value` stays as it was.
int pop(int& value);

// Appends `value` at the rear of the queue.
void enqueue(int value);

// Takes the front value into `value` and releases its node: 1. For an
// empty queue: 0, and `value` stays as it was.
int dequeue(int& value);
