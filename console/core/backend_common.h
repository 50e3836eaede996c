// What the backends of real consoles (terminal, Windows) do alike: the
// NO_COLOR wish, and the pause and tone that keep their time whatever
// sounds.
#pragma once

namespace con::backend {

// False where NO_COLOR is set and not empty: then no colour is changed.
bool colours_wanted();

// Returns `milliseconds` from now.
void pause_for(unsigned long milliseconds);

// `play` sounds the tone (false where it cannot); where it cannot, `bell`
// rings the console's bell instead. Either way it returns `milliseconds`
// after it began.
void tone_then_wait(unsigned long frequency, unsigned long milliseconds,
                    bool (*play)(unsigned long frequency, unsigned long milliseconds),
                    void (*bell)());

}  // namespace con::backend
