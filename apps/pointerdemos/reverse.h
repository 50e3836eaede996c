// A string copied backwards with two character pointers.
#pragma once

// Obtains a block of strlen(str2) + 1 bytes and fills it with the characters
// of `str2` in reverse order, the terminator in its last byte. The block is
// the caller's; null when it cannot be obtained, and then nothing is written.
char* ReverseCopy(const char* str2);
