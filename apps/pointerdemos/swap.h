// Exchanging two objects of any type through untyped pointers.
#pragma once

#include <cstddef>

// Exchanges the first `size` bytes of the objects at `a` and `b`, byte by
// byte from the first to the last; a size of 0 changes nothing. The two
// objects are distinct and at least `size` bytes long.
void swap(void* a, void* b, std::size_t size);
