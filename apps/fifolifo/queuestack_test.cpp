// Tests of the queue and the stack: order, the empty cases, and both ends
// of the queue once it has been emptied.
#include "queuestack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> DequeueAll() {
  std::vector<int> taken;
  int value = 0;
  while (dequeue(value) == 1) taken.push_back(value);
  return taken;
}

std::vector<int> PopAll() {
  std::vector<int> taken;
  int value = 0;
  while (pop(value) == 1) taken.push_back(value);
  return taken;
}

TEST(Queue, EmptyLeavesTheValueAlone) {
  int value = 42;
  EXPECT_EQ(dequeue(value), 0);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(queueFront, nullptr);
  EXPECT_EQ(queueRear, nullptr);
}

TEST(Queue, FirstInFirstOutAndBothEndsEmptyAfterTheLast) {
  for (int v : {5, -3, 0, 2147483647}) enqueue(v);
  ASSERT_NE(queueFront, nullptr);
  EXPECT_EQ(queueFront->value, 5);
  EXPECT_EQ(queueRear->value, 2147483647);
  EXPECT_EQ(queueRear->next, nullptr);

  int value = 0;
  ASSERT_EQ(dequeue(value), 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(DequeueAll(), (std::vector<int>{-3, 0, 2147483647}));
  EXPECT_EQ(queueFront, nullptr);
  EXPECT_EQ(queueRear, nullptr);
  value = 9;
  EXPECT_EQ(dequeue(value), 0);
  EXPECT_EQ(value, 9);
}

// A rear left behind by the last dequeue would link new values to a
// released node, and the queue would lose them.
TEST(Queue, RefillsAfterBeingEmptied) {
  enqueue(1);
  int value = 0;
  ASSERT_EQ(dequeue(value), 1);
  enqueue(2);
  enqueue(3);
  ASSERT_NE(queueFront, nullptr);
  EXPECT_EQ(queueFront->value, 2);
  EXPECT_EQ(queueFront->next, queueRear);
  EXPECT_EQ(queueRear->value, 3);
  EXPECT_EQ(DequeueAll(), (std::vector<int>{2, 3}));
}

TEST(Stack, EmptyLeavesTheValueAlone) {
  int value = -7;
  EXPECT_EQ(pop(value), 0);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(stackTop, nullptr);
}

TEST(Stack, LastInFirstOut) {
  for (int v : {1, 2, 3}) push(v);
  ASSERT_NE(stackTop, nullptr);
  EXPECT_EQ(stackTop->value, 3);
  EXPECT_EQ(PopAll(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(stackTop, nullptr);
}

// The program's road: the typed order through the queue, reversed by the
// stack, and nothing left in either.
TEST(QueueToStack, ReversesTheTypedOrder) {
  for (int v : {10, -20, 30}) enqueue(v);
  std::vector<int> queued;
  int number = 0;
  while (dequeue(number) == 1) {
    queued.push_back(number);
    push(number);
  }
  EXPECT_EQ(queued, (std::vector<int>{10, -20, 30}));
  EXPECT_EQ(PopAll(), (std::vector<int>{30, -20, 10}));
  EXPECT_EQ(queueFront, nullptr);
  EXPECT_EQ(queueRear, nullptr);
  EXPECT_EQ(stackTop, nullptr);
}

}  // namespace
