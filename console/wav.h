// Reading WAV files for background playback, and the default chime.
#pragma once
