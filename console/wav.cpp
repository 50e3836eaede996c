// WAV reading.
#include "wav.h"
