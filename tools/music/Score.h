#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wl::music {

// A piece of music written as note data (content/music/*.json): instruments, named
// sections of bars with one line of notes per instrument, and the order the sections
// play in — an intro played once, then a loop that repeats.
//
// A line of notes is tokens separated by spaces: NOTE:BEATS, where NOTE is a pitch
// (C4, F#3, Bb2; C4 is middle C), a chord of pitches joined by '+', a drum name on
// the drum part (kick, snare, hat, openhat, crash, ride, clap, tom1, tom2, tom3,
// shaker), or r for a rest; BEATS may be fractional (0.5, 1.5). A token may end in
// @VELOCITY (1..127). "(...)xN" repeats what it encloses N times; '|' marks bars and
// is ignored. Each line must fill its section exactly.
struct Note {
    double start = 0.0;   // beats from the start of the piece
    double length = 0.0;  // beats
    int channel = 0;
    int key = 60;         // MIDI key number
    int velocity = 96;
};

struct Instrument {
    std::string name;  // what the sections call it
    int channel = 0;   // MIDI channel; 9 is the drum kit
    int program = 0;   // General MIDI program, 0-based
    int volume = 100;  // 0..127
    int pan = 64;      // 0 left .. 127 right
    int reverb = 40;   // 0..127
};

struct Score {
    double tempo = 120.0;  // beats per minute
    int beatsPerBar = 4;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;  // in start order
    double introBeats = 0.0;  // where the loop starts
    double loopBeats = 0.0;   // how long the loop lasts

    double SecondsOf(double beats) const { return beats * 60.0 / tempo; }
};

// A score that can't be used: the message names the file, the section and the part.
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Score ParseScore(std::string_view json, const std::string& sourceName);
Score LoadScore(const std::filesystem::path& file);

}  // namespace wl::music
