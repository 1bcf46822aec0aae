#pragma once
// The file forms of the sounds: 16-bit PCM WAV for the effects, MP3 (LAME) for the music.
#include <string>

#include "Synth.h"

namespace sounds {

// The samples rounded to 16 bits (no sample reaches full scale when the clip peaks
// below 1).
std::string EncodeWav(const Clip& clip);

// 128 kbit/s MP3 with an Info tag that tells a gapless decoder the exact length, so it
// decodes to exactly the clip's frames. A loop is encoded with a stretch of its own end
// before its start and of its start after its end, which the tag's delay and padding
// then cut away: the encoder's filters see the music run on across the seam, and the
// decoded loop joins without a click. Throws std::runtime_error when LAME fails.
std::string EncodeMp3(const Clip& clip);

}  // namespace sounds
