#pragma once
#include "platform/audio/AudioClip.h"

#include <string_view>
#include <vector>

namespace wl {

// The tone of an engine kind: how its firing frequency follows the revs and what
// its two pitched layers ("<name>_low", "<name>_high") were made at. The low layer
// covers revs 0..LowTop, the high one HighBottom..1; between them they crossfade.
struct EngineVoice {
    std::string_view name;  // clip prefix, e.g. "engine_muscle"
    float idleHz;           // firing frequency at revs 0
    float topHz;            // at revs 1
    float lowBaseHz;        // what the low layer plays at pitch 1
    float highBaseHz;       // what the high layer plays at pitch 1
    static constexpr float LowTop = 0.62f;
    static constexpr float HighBottom = 0.38f;

    float FiringHz(float revs) const { return idleHz + (topHz - idleHz) * revs; }
};

// Light four-cylinder buzz, muscle V8 with its uneven lope, heavy low rumble.
const EngineVoice& LightEngine();
const EngineVoice& MuscleEngine();
const EngineVoice& HeavyEngine();

// Every built-in sound, made from nothing: countdown "beep" and "go", interface
// "click", bodied "impact1".."impact3", "scrape", "explosion", the looping "boost"
// whoosh, "skid" (tyre squeal, looping), the engine layers of the three engine
// kinds with "engine_load" (intake and exhaust roar) and "engine" (the muscle low
// layer), and the outcome stings "fanfare_win" and "fanfare_lose". Each clip knows
// its length at once and makes its samples at first use (AudioClip::MakeNow makes
// them all, side by side).
std::vector<AudioClipPtr> MakeBuiltinSounds();

}  // namespace wl
