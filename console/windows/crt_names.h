// Included before every C++ source of a Windows build: the C runtime
// declares a _sleep of its own in <stdlib.h>, so that declaration is seen
// first, and the programs' _sleep (console.h) then takes another name.
#pragma once

#include <cstdlib>

#define _sleep con_sleep
