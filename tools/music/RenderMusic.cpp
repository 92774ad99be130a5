// render-music SCORE.json SOUNDFONT.sf2 OUT.ogg
// Plays a score (see Score.h) through FluidSynth with a General MIDI soundfont and
// writes it as Ogg Vorbis: the intro once, then one pass of the loop, with
// LOOPSTART/LOOPLENGTH tags so the game's mixer repeats the loop seamlessly. The
// notes still ringing when the loop ends are rendered on and laid over the loop's
// start, where a repeat hears them. Written to a temporary file and renamed, so a
// failed render leaves no half-made file behind.
#include "OggWriter.h"
#include "Score.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using wl::music::Score;

constexpr int Rate = 44100;          // Hz
constexpr double TailSeconds = 3.0;  // rendered past the loop's end and laid over its start

using wl::music::Stereo;

struct Event {
    double time;  // s
    bool on;
    int channel, key, velocity;
};

// FluidSynth's objects, freed in the right order.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synth()
    {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

Stereo Render(const Score& score, const std::string& soundfont)
{
    Synth s;
    s.settings = new_fluid_settings();
    fluid_settings_setnum(s.settings, "synth.sample-rate", Rate);
    fluid_settings_setnum(s.settings, "synth.gain", 0.4);
    fluid_settings_setint(s.settings, "synth.reverb.active", 1);
    fluid_settings_setint(s.settings, "synth.chorus.active", 0);
    fluid_settings_setint(s.settings, "synth.cpu-cores", 1);  // the same output every time
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) throw std::runtime_error("FluidSynth could not start");
    const int font = fluid_synth_sfload(s.synth, soundfont.c_str(), 1);
    if (font == FLUID_FAILED) throw std::runtime_error("soundfont '" + soundfont + "' could not be loaded");
    for (const auto& ins : score.instruments) {
        if (ins.channel == 9)
            fluid_synth_bank_select(s.synth, 9, 128);
        fluid_synth_program_change(s.synth, ins.channel, ins.program);
        fluid_synth_cc(s.synth, ins.channel, 7, ins.volume);
        fluid_synth_cc(s.synth, ins.channel, 10, ins.pan);
        fluid_synth_cc(s.synth, ins.channel, 91, ins.reverb);
    }

    // Every note, then the loop's first notes again after its end for the tail.
    const double loopStart = score.introBeats, loopEnd = score.introBeats + score.loopBeats;
    std::vector<Event> events;
    auto add = [&](const wl::music::Note& n, double shiftBeats) {
        const double on = score.SecondsOf(n.start + shiftBeats);
        const double off = score.SecondsOf(n.start + shiftBeats + n.length) - 0.005;
        events.push_back({on, true, n.channel, n.key, n.velocity});
        events.push_back({std::max(on, off), false, n.channel, n.key, 0});
    };
    for (const auto& n : score.notes) add(n, 0.0);
    const double tailBeats = TailSeconds * score.tempo / 60.0;
    for (const auto& n : score.notes)
        if (n.start >= loopStart && n.start < loopStart + tailBeats) add(n, score.loopBeats);
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time < b.time || (a.time == b.time && !a.on && b.on);  // release before striking again
    });

    const double endSeconds = score.SecondsOf(loopEnd) + TailSeconds;
    const size_t total = static_cast<size_t>(std::ceil(endSeconds * Rate));
    Stereo out;
    out.left.resize(total);
    out.right.resize(total);
    size_t done = 0;
    auto renderTo = [&](size_t frame) {
        frame = std::min(frame, total);
        while (done < frame) {
            const int n = static_cast<int>(std::min<size_t>(frame - done, 4096));
            fluid_synth_write_float(s.synth, n, out.left.data() + done, 0, 1, out.right.data() + done, 0, 1);
            done += static_cast<size_t>(n);
        }
    };
    for (const Event& e : events) {
        renderTo(static_cast<size_t>(std::llround(e.time * Rate)));
        if (e.on)
            fluid_synth_noteon(s.synth, e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(s.synth, e.channel, e.key);
    }
    renderTo(total);
    return out;
}

// Keeps intro + one loop; what rang on past the loop's end (with the loop's own
// start playing under it) replaces the loop's first seconds, blended back in.
Stereo Fold(const Stereo& in, const Score& score, int64_t& loopStartFrame, int64_t& loopFrames)
{
    loopStartFrame = static_cast<int64_t>(std::llround(score.SecondsOf(score.introBeats) * Rate));
    loopFrames = static_cast<int64_t>(std::llround(score.SecondsOf(score.loopBeats) * Rate));
    const int64_t tail = std::min<int64_t>(static_cast<int64_t>(TailSeconds * Rate), loopFrames);
    const int64_t blend = tail / 3;  // the last third fades from the tail back to the loop
    Stereo out;
    const size_t keep = static_cast<size_t>(loopStartFrame + loopFrames);
    out.left.assign(in.left.begin(), in.left.begin() + static_cast<std::ptrdiff_t>(keep));
    out.right.assign(in.right.begin(), in.right.begin() + static_cast<std::ptrdiff_t>(keep));
    for (int64_t i = 0; i < tail; ++i) {
        const size_t at = static_cast<size_t>(loopStartFrame + i), from = static_cast<size_t>(loopStartFrame + loopFrames + i);
        const float w = i < tail - blend ? 1.f : static_cast<float>(tail - i) / static_cast<float>(blend);
        out.left[at] = in.left[from] * w + out.left[at] * (1.f - w);
        out.right[at] = in.right[from] * w + out.right[at] * (1.f - w);
    }
    return out;
}

void Normalize(Stereo& s, float peak)
{
    float most = 0.f;
    for (const auto* c : {&s.left, &s.right})
        for (float x : *c) most = std::max(most, std::fabs(x));
    if (most <= 0.f) return;
    for (auto* c : {&s.left, &s.right})
        for (float& x : *c) x *= peak / most;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: render-music SCORE.json SOUNDFONT.sf2 OUT.ogg\n";
        return 2;
    }
    const std::filesystem::path target = argv[3];
    const std::filesystem::path temporary = target.string() + ".tmp";
    try {
        const Score score = wl::music::LoadScore(argv[1]);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);  // its chatter is not ours to print
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        Stereo rendered = Render(score, argv[2]);
        int64_t loopStart = 0, loopLength = 0;
        Stereo folded = Fold(rendered, score, loopStart, loopLength);
        Normalize(folded, 0.7f);  // about -3 dBFS: the game's music level sets the rest
        wl::music::WriteOgg(folded, Rate, {{"LOOPSTART", std::to_string(loopStart)}, {"LOOPLENGTH", std::to_string(loopLength)}}, temporary);
        std::filesystem::rename(temporary, target);
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        std::cerr << "render-music: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
