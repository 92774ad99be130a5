/*
 * Reads a JSON score into a flat list of timed notes, checking it on the way and throwing
 * ScoreError with the place of the first mistake. Instruments are read before sections, because
 * each part in a section is matched to an instrument by name. The intro's sections and then the
 * loop's are laid end to end in beats, and every part of a section starts at the same beat. A
 * part's text is split into tokens with its repeats written out, and each token becomes notes or a
 * rest. The notes are finally sorted by start.
 */
#include "Score.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace wl::music {

namespace {

using Json = nlohmann::json;

// Built on the first call and shared afterwards. The transparent comparator lets KeyOf look up a
// string_view without making a string.
const std::map<std::string, int, std::less<>>& Drums()
{
    static const std::map<std::string, int, std::less<>> drums{
        {"kick", 36}, {"snare", 38}, {"clap", 39}, {"hat", 42}, {"openhat", 46}, {"crash", 49},
        {"ride", 51}, {"tom1", 50}, {"tom2", 47}, {"tom3", 43}, {"shaker", 70}, {"rim", 37}};
    return drums;
}

// Carries the position for error messages, leaving out empty parts: "a.json, section 'verse', part
// 'bass': ...". It only refers to source, so that string must outlive it.
struct Where {
    const std::string& source;
    std::string section, part;
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::string at = source;
        if (!section.empty()) at += ", section '" + section + "'";
        if (!part.empty()) at += ", part '" + part + "'";
        throw ScoreError(at + ": " + what);
    }
};

// Turns a drum name or a pitch such as "C#4" into a MIDI key. Octaves start at C and C4 is 60: 12
// * (4 + 1) + 0. "Bb3" gives 11 - 1 = 10, then 12 * 4 + 10 = 58.
int KeyOf(std::string_view name, bool drums, const Where& where)
{
    if (drums) {
        auto it = Drums().find(name);
        if (it == Drums().end()) where.Fail("unknown drum '" + std::string(name) + "'");
        return it->second;
    }
    // Semitones above C, indexed from A, which is why A and B hold the highest values.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) where.Fail("bad pitch '" + std::string(name) + "'");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') where.Fail("bad pitch '" + std::string(name) + "'");
    int key = steps[letter - 'A'];
    size_t i = 1;
    // Only the second character can be an accidental, so "b4" is the note B and "bb4" is B flat.
    if (name[i] == '#') key += 1, ++i;
    else if (name[i] == 'b') key -= 1, ++i;
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(std::string(name.substr(i)), &used);
        // stoi stops at the first character it can't use, so "C4x" would pass as C4 without this.
        // The throw lands in the catch below, as does a missing octave.
        if (used != name.size() - i) throw std::invalid_argument("trailing");
    } catch (const std::exception&) {
        where.Fail("bad pitch '" + std::string(name) + "'");
    }
    const int midi = 12 * (octave + 1) + key;
    // The accidental can push a pitch over either end: "G9" is 127 and fits, "G#9" is 128 and
    // fails.
    if (midi < 0 || midi > 127) where.Fail("pitch out of range '" + std::string(name) + "'");
    return midi;
}

// Expands "(...)xN" groups and drops bar marks.
std::vector<std::string> Tokens(const std::string& line, const Where& where)
{
    std::vector<std::string> out;
    // Stack of the groups still open, innermost last. "(C4:1 (D4:1)x2)x2" comes out as C D D C D
    // D, because an inner group is expanded into the outer one before that is repeated.
    std::vector<std::vector<std::string>> groups;
    std::string raw;
    // Separate parentheses from what they touch so "(C4:1" reads as "(" "C4:1".
    std::string spaced;
    for (char c : line) {
        if (c == '(' || c == ')') {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            spaced += c;
        }
    }
    std::istringstream words(spaced);
    // Where plain tokens go: the innermost open group, or out when none is open. It points into
    // groups, so it must be set again after every push or pop there.
    std::vector<std::string>* into = &out;
    bool closing = false;
    while (words >> raw) {
        // The word right after ')' has to be the repeat count; even a bar mark there is an error.
        // The group stays on the stack until the count is known.
        if (closing) {
            closing = false;
            if (raw.size() < 2 || raw[0] != 'x') where.Fail("')' must be followed by xN");
            int times = 0;
            try {
                times = std::stoi(raw.substr(1));
            } catch (const std::exception&) {
                where.Fail("bad repeat '" + raw + "'");
            }
            if (times < 1 || times > 256) where.Fail("bad repeat '" + raw + "'");
            // Taken out before the pop destroys it, since its tokens are still to be copied to the
            // level outside.
            std::vector<std::string> group = std::move(groups.back());
            groups.pop_back();
            into = groups.empty() ? &out : &groups.back();
            for (int i = 0; i < times; ++i) into->insert(into->end(), group.begin(), group.end());
            continue;
        }
        if (raw == "|") continue;
        if (raw == "(") {
            groups.emplace_back();
            into = &groups.back();
        } else if (raw == ")") {
            if (groups.empty()) where.Fail("')' without '('");
            closing = true;
        } else {
            into->push_back(raw);
        }
    }
    if (closing) where.Fail("')' must be followed by xN");
    if (!groups.empty()) where.Fail("'(' without ')'");
    return out;
}

// Adds the notes of one line from `start`; returns its length in beats.
double ReadLine(const std::string& line, const Instrument& instrument, double start, std::vector<Note>& notes,
                const Where& where)
{
    // Running position in beats. For "C4+E4:2@80" both notes start here, last 2 beats and have
    // velocity 80, and the position then moves on by 2.
    double at = start;
    for (const std::string& token : Tokens(line, where)) {
        const size_t colon = token.find(':');
        if (colon == std::string::npos) where.Fail("note '" + token + "' has no ':BEATS'");
        std::string what = token.substr(0, colon);
        std::string rest = token.substr(colon + 1);
        int velocity = 96;
        // The velocity is cut off first, because the length check below accepts nothing after the
        // number.
        if (const size_t v = rest.find('@'); v != std::string::npos) {
            try {
                velocity = std::stoi(rest.substr(v + 1));
            } catch (const std::exception&) {
                where.Fail("bad velocity in '" + token + "'");
            }
            if (velocity < 1 || velocity > 127) where.Fail("velocity out of 1..127 in '" + token + "'");
            rest = rest.substr(0, v);
        }
        double beats = 0.0;
        try {
            size_t used = 0;
            beats = std::stod(rest, &used);
            if (used != rest.size()) throw std::invalid_argument("trailing");
        } catch (const std::exception&) {
            where.Fail("bad length in '" + token + "'");
        }
        // Written as a negation so that NaN, which stod accepts as text, fails as well.
        if (!(beats > 0.0) || beats > 64.0) where.Fail("length out of range in '" + token + "'");
        // A rest adds no notes but still moves the position on.
        if (what != "r") {
            std::string_view names(what);
            while (!names.empty()) {
                const size_t plus = names.find('+');
                const std::string_view one = names.substr(0, plus);
                // Channel 9, counted from zero, is General MIDI's percussion channel, so names
                // there are drums rather than pitches.
                notes.push_back({at, beats, instrument.channel, KeyOf(one, instrument.channel == 9, where), velocity});
                names = plus == std::string_view::npos ? std::string_view{} : names.substr(plus + 1);
            }
        }
        // Once per token, so a chord takes up its length only once.
        at += beats;
    }
    return at - start;
}

// The fallback is returned without a range check, which lets a caller pass one outside lo..hi to
// detect a missing key, as 'bars' does with 0.
int Int(const Json& j, const char* key, int fallback, int lo, int hi, const Where& where)
{
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number_integer()) where.Fail(std::string("'") + key + "' must be a whole number");
    const int v = j[key].get<int>();
    if (v < lo || v > hi) where.Fail(std::string("'") + key + "' must be " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

}  // namespace

Score ParseScore(std::string_view text, const std::string& sourceName)
{
    Where where{sourceName, "", ""};
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        where.Fail(std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) where.Fail("a score is a JSON object");
    Score score;
    if (j.contains("tempo")) {
        if (!j["tempo"].is_number()) where.Fail("'tempo' must be a number");
        score.tempo = j["tempo"].get<double>();
        // The limits are inclusive.
        if (!(score.tempo >= 20.0 && score.tempo <= 400.0)) where.Fail("'tempo' must be 20..400");
    }
    score.beatsPerBar = Int(j, "beatsPerBar", 4, 1, 16, where);
    if (!j.contains("instruments") || !j["instruments"].is_array() || j["instruments"].empty())
        where.Fail("'instruments' must list at least one instrument");
    for (const Json& i : j["instruments"]) {
        Instrument ins;
        if (!i.contains("name") || !i["name"].is_string()) where.Fail("every instrument needs a 'name'");
        ins.name = i["name"].get<std::string>();
        Where at{sourceName, "", ins.name};
        ins.channel = Int(i, "channel", 0, 0, 15, at);
        ins.program = Int(i, "program", 0, 0, 127, at);
        ins.volume = Int(i, "volume", 100, 0, 127, at);
        ins.pan = Int(i, "pan", 64, 0, 127, at);
        ins.reverb = Int(i, "reverb", 40, 0, 127, at);
        score.instruments.push_back(ins);
    }
    if (!j.contains("sections") || !j["sections"].is_object()) where.Fail("'sections' must be an object");
    const Json& sections = j["sections"];
    // Appends the listed sections to the intro or the loop, whichever total beats refers to. A
    // section named twice is read twice, at different starts. A missing intro is allowed, a
    // missing loop is not.
    auto play = [&](const char* list, double& beats) {
        if (!j.contains(list)) {
            if (std::string_view(list) == "loop") where.Fail("'loop' must list the sections that repeat");
            return;
        }
        if (!j[list].is_array()) where.Fail(std::string("'") + list + "' must be a list of section names");
        for (const Json& nameJson : j[list]) {
            if (!nameJson.is_string()) where.Fail(std::string("'") + list + "' must be a list of section names");
            const std::string name = nameJson.get<std::string>();
            Where at{sourceName, name, ""};
            if (!sections.contains(name) || !sections[name].is_object()) at.Fail("no such section");
            const Json& section = sections[name];
            const int bars = Int(section, "bars", 0, 1, 256, at);
            if (bars == 0) at.Fail("'bars' is missing");
            const double length = static_cast<double>(bars) * score.beatsPerBar;
            // Everything laid down so far. With a 16-beat intro, the loop's first section starts
            // at 16, and after 8 beats of loop the next one starts at 24.
            const double start = score.introBeats + score.loopBeats;
            for (const auto& [key, value] : section.items()) {
                if (key == "bars") continue;
                // If two instruments share a name, the first one gets the part.
                auto ins = std::find_if(score.instruments.begin(), score.instruments.end(),
                                        [&](const Instrument& x) { return x.name == key; });
                Where part{sourceName, name, key};
                if (ins == score.instruments.end()) part.Fail("no instrument of that name");
                if (!value.is_string()) part.Fail("a part is a line of notes");
                const double got = ReadLine(value.get<std::string>(), *ins, start, score.notes, part);
                // Every part must fill its section exactly. The tolerance absorbs rounding in the
                // sum, as when ten lengths of 0.1 add up to slightly less than 1.
                if (std::fabs(got - length) > 1e-6)
                    part.Fail("lasts " + std::to_string(got) + " beats; the section has " + std::to_string(length));
            }
            beats += length;
        }
    };
    // The intro must come first, since the loop's starts are counted from its total.
    play("intro", score.introBeats);
    play("loop", score.loopBeats);
    // Catches an empty list, which passes the checks in play but adds no beats.
    if (score.loopBeats <= 0.0) where.Fail("'loop' must list the sections that repeat");
    // Stable, so notes that start together keep the order they were read in.
    std::stable_sort(score.notes.begin(), score.notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    return score;
}

// The path doubles as the source name, so parse errors name the file. An empty file opens normally
// and is then rejected as invalid JSON.
Score LoadScore(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScoreError(file.string() + ": can't be read");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScore(text.str(), file.string());
}

}  // namespace wl::music
