// The parts that the terminal and Windows backends share.
#include "core/backend_common.h"

#include <cstdlib>
#include <cstdint>

#include "core/platform.h"

namespace con::backend {

bool colours_wanted() {
  const char* no_colour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset; any other value, even "0", turns colours off.
  return no_colour == nullptr || *no_colour == '\0';
}

void pause_for(unsigned long milliseconds) { sleep_until(deadline_after(milliseconds)); }

void tone_then_wait(unsigned long frequency, unsigned long milliseconds,
                    bool (*play)(unsigned long, unsigned long), void (*bell)()) {
  // Taken before play() so that its time counts: if it blocks for 300 of 500 ms, about 200 remain
  // to wait.
  const std::int64_t end = deadline_after(milliseconds);
  if (!play(frequency, milliseconds)) bell();
  sleep_until(end);
}

}  // namespace con::backend
