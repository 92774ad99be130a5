/*
 * Turns script text into checked commands and runs them against the UI system and the input state.
 * Load bounds the file and hands its text to Parse, which throws at the first bad line, so Tick
 * and Execute convert arguments without checking them again. Each Tick first lets go of the keys
 * tapped in the previous one, then works off any wait, then runs commands until a wait, a
 * screenshot, a quit or the end.
 */
#include "platform/ui/InputScript.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

#include <charconv>
#include <map>
#include <sstream>
#include <stdexcept>

namespace wl {

namespace {

// Verb -> (fewest, most) arguments; -1 for "the rest of the line".
const std::map<std::string, std::pair<int, int>>& Arity()
{
    static const std::map<std::string, std::pair<int, int>> a = {
        {"wait", {1, 1}},    {"press", {1, 1}}, {"release", {1, 1}}, {"click", {1, 1}},
        {"select", {2, 2}},  {"type", {2, -1}}, {"key", {1, -1}},    {"hold", {1, -1}},
        {"unhold", {1, -1}}, {"axis", {2, 2}},  {"screenshot", {1, 1}}, {"quit", {0, 0}},
        {"layout", {1, 1}},
    };
    return a;
}

// True only if stod consumes the whole string, so "1.5x" fails; its exceptions for malformed or
// out-of-range text become false.
bool ParseDouble(const std::string& s, double& out)
{
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// from_chars accepts no leading space or plus sign, and a number too large for int fails instead
// of wrapping.
bool ParseInt(const std::string& s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& sourceName)
{
    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline splits at \n only, so a file with CRLF line ends leaves a \r on each line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > kMaxLineBytes)
            throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": the line is longer than " +
                                     std::to_string(kMaxLineBytes) + " bytes");
        std::istringstream words(raw);
        Command c;
        c.line = lineNo;
        // Extraction skips leading blanks, so an indented # starts a comment too, and a line of
        // blanks yields no verb.
        if (!(words >> c.verb) || c.verb[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": " + why + " in '" + raw + "'");
        };
        auto it = Arity().find(c.verb);
        if (it == Arity().end()) fail("unknown command '" + c.verb + "'");
        auto [fewest, most] = it->second;
        std::string w;
        while (words >> w) c.args.push_back(w);
        if (most < 0 && static_cast<int>(c.args.size()) > fewest) {
            // The last argument takes the rest of the line (key names and text have spaces).
            std::string rest;
            // For "type Name Hello big world" fewest is 2, so the words from index 1 on become
            // "Hello big world"; runs of spaces shrink to one.
            for (size_t i = static_cast<size_t>(fewest) - 1; i < c.args.size(); ++i)
                rest += (rest.empty() ? "" : " ") + c.args[i];
            c.args.resize(static_cast<size_t>(fewest));
            c.args.back() = rest;
        }
        if (static_cast<int>(c.args.size()) < fewest || (most >= 0 && static_cast<int>(c.args.size()) > most))
            fail("wrong number of arguments for '" + c.verb + "'");
        double d;
        int n;
        // The range is tested as !(inside) so that NaN, which stod accepts, is refused as well:
        // comparisons with NaN are false.
        if (c.verb == "wait" && (!ParseDouble(c.args[0], d) || !(d >= 0 && d <= kMaxWaitSeconds)))
            fail("wait needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
        if (c.verb == "select" && (!ParseInt(c.args[1], n) || n < 0)) fail("select needs an index >= 0");
        if (c.verb == "axis" && c.args[1] != "off" &&
            (!ParseDouble(c.args[1], d) || !(d >= -kMaxAxisValue && d <= kMaxAxisValue)))
            fail("axis needs a number from -" + std::to_string(static_cast<int>(kMaxAxisValue)) + " to " +
                 std::to_string(static_cast<int>(kMaxAxisValue)) + ", or off");
        script.commands_.push_back(std::move(c));
    }
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file)
{
    // A plain file of bounded size: a device or a pipe could be read forever.
    std::error_code ec;
    // With an error_code this returns false on failure instead of throwing, so a missing file ends
    // here too.
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("the script " + file.string() + " is not a regular file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw std::runtime_error("can't read the script " + file.string() + ": " + ec.message());
    if (size > kMaxFileBytes)
        throw std::runtime_error("the script " + file.string() + " is larger than " + std::to_string(kMaxFileBytes) +
                                 " bytes");
    std::string text;
    if (!ReadWholeFile(file, text)) throw std::runtime_error("can't read the script " + file.string());
    // Measuring the file and reading it are separate steps, so the limit is checked again on what
    // was really read.
    if (text.size() > kMaxFileBytes) throw std::runtime_error("the script " + file.string() + " grew while it was read");
    return Parse(text, file.string());
}

void InputScript::Tick(double unscaledDelta)
{
    // Done before the wait is looked at, so a key tapped just before a long wait still comes up on
    // the next Tick.
    for (const auto& k : keysToRelease_) Input::SetKey(k, false);
    keysToRelease_.clear();
    if (waitLeft_ > 0.0) {
        waitLeft_ -= unscaledDelta;
        // The tolerance absorbs rounding: ten ticks of 0.1 s taken from a 1 s wait leave about
        // 1e-16, which would otherwise cost one more frame.
        if (waitLeft_ > 1e-9) return;
        // Overshoot is dropped, not carried into the next wait: a 0.5 s wait with 0.3 s ticks ends
        // on the second tick, 0.1 s late.
        waitLeft_ = 0.0;
    }
    while (next_ < commands_.size() && !quit_) {
        // next_ moves on before the command runs, so a wait or screenshot that returns from here
        // is not repeated by the next Tick.
        const Command& c = commands_[next_++];
        if (c.verb == "wait") {
            waitLeft_ = std::stod(c.args[0]);
            if (waitLeft_ > 0.0) return;
            continue;
        }
        Execute(c);
        // A picture is of the frame that follows: later commands wait for it.
        if (c.verb == "screenshot") return;
    }
}

void InputScript::Execute(const Command& c)
{
    Scene* scene = SceneManager::ActiveScene();
    // UI commands without a scene log a warning and are skipped; key and axis commands work
    // without one.
    auto ui = [&]() -> UISystem* {
        if (!scene) Log::Warning("Script line " + std::to_string(c.line) + ": no scene is loaded");
        return scene ? &UIOf(*scene) : nullptr;
    };
    if (c.verb == "press") {
        if (auto* u = ui()) u->PressDown(c.args[0]);
    } else if (c.verb == "release") {
        if (auto* u = ui()) u->PressUp(c.args[0]);
    } else if (c.verb == "click") {
        if (auto* u = ui()) u->Click(c.args[0]);
    } else if (c.verb == "select") {
        if (auto* u = ui()) u->Select(c.args[0], std::stoi(c.args[1]));
    } else if (c.verb == "type") {
        if (auto* u = ui()) u->Type(c.args[0], c.args[1]);
    } else if (c.verb == "key") {
        Input::SetKey(c.args[0], true);
        // Queued for the start of the next Tick, whereas hold leaves the key down until something
        // releases it.
        keysToRelease_.push_back(c.args[0]);
    } else if (c.verb == "hold") {
        Input::SetKey(c.args[0], true);
    } else if (c.verb == "unhold") {
        Input::SetKey(c.args[0], false);
    } else if (c.verb == "axis") {
        if (c.args[1] == "off")
            Input::ReleaseAxis(c.args[0]);
        else
            Input::SetAxis(c.args[0], std::stof(c.args[1]));
    } else if (c.verb == "screenshot") {
        if (onScreenshot)
            onScreenshot(c.args[0]);
        else
            Log::Warning("Script line " + std::to_string(c.line) + ": screenshots need a window or --screenshot");
    } else if (c.verb == "layout") {
        if (onLayout)
            onLayout(c.args[0]);
        else
            Log::Warning("Script line " + std::to_string(c.line) + ": nothing writes layouts in this run");
    } else if (c.verb == "quit") {
        quit_ = true;
    }
}

}  // namespace wl
