/*
 * Runs many races in one process, spread over worker threads, and prints a JSON line for each in
 * the order they were asked for. The races come either from one set of flags with rising seeds or
 * from a file whose lines go through the ordinary command line parser; both end as a list of
 * RaceSetup that is complete before a thread starts. Workers claim races by an atomic index, run
 * each in its own engine context and hand the line back under a mutex. The calling thread waits
 * for the lines in turn, prints them, then joins the workers and sums up where their time went.
 */
#include "app/Batch.h"

#include "app/HeadlessRace.h"
#include "data/VolumeOptions.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"
#include "samples/DriverProfile.h"
#include "scenes/SceneList.h"
#include "scenes/TrackSceneRace.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace wl {

namespace {

// Checked from the file's size before it is opened, so a huge file is refused without being read.
constexpr std::uintmax_t kMostBatchBytes = 1 << 20;  // a batch file of at most 1 MiB
constexpr size_t kLongestLine = 4096;                // bytes of one batch line

// The words of a batch line; "double quotes" keep spaces in a word (track names).
std::vector<std::string> Words(const std::string& line)
{
    // `inWord` is kept apart from `word` so that "" still counts as a word, an empty one. The line
    // --race "Salt Flats" --car 2 gives four words, and --race="Salt Flats" gives one, as a quote
    // may open in the middle of a word. There is no escape for a quote, and an unclosed one runs
    // to the end of the line.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            // Runs of blanks make no empty words. A carriage return counts as a blank, so files
            // with Windows line ends read the same.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it.
    if (inWord) words.push_back(word);
    return words;
}

// Accepts the flag alone or with "=" and a value: --car and --car=3 pass, --cars doesn't.
bool IsRaceFlag(const std::string& word)
{
    static const char* const flags[] = {"--race", "--car", "--opponents", "--autopilot", "--driver", "--seed"};
    return std::any_of(std::begin(flags), std::end(flags), [&](const char* f) {
        return word == f || (word.rfind(std::string(f) + "=", 0) == 0);
    });
}

// One race of the batch, from flags that passed the command line's own checks.
std::optional<RaceSetup> SetupOf(const CommandLine& flags, uint32_t seed, const std::vector<TrackDefinition>& tracks,
                                 const std::string& where)
{
    RaceSetup setup;
    setup.trackId = FindTrack(flags.race, tracks);
    // FindTrack gives 0 when nothing matches, so 0 can't be the id of a real track.
    if (setup.trackId == 0) {
        std::cerr << "wreckline: " << where << "no track '" << flags.race << "' (wreckline --list-tracks)\n";
        return std::nullopt;
    }
    setup.car = flags.raceCar;
    setup.opponents = flags.raceOpponents;
    setup.autopilot = flags.autopilot;
    // A name that isn't a known profile falls back to the expert.
    setup.driver = DriverProfile::Named(flags.driver).value_or(DriverProfile::Expert());
    setup.seed = seed;
    return setup;
}

// The races of --batch FILE, or none with the reason printed.
std::optional<std::vector<RaceSetup>> ReadBatch(const std::string& file, const std::vector<TrackDefinition>& tracks)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // With an error code, file_size reports a missing file instead of throwing, and `ec` is tested
    // first, so is_regular_file isn't asked about such a path.
    if (ec || !std::filesystem::is_regular_file(file) || size > kMostBatchBytes) {
        std::cerr << "wreckline: the batch file " << file << " must be a readable file of at most 1 MiB\n";
        return std::nullopt;
    }
    std::ifstream in(file);
    std::vector<RaceSetup> races;
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file + " line " + std::to_string(number) + ": ";
        if (line.size() > kLongestLine) {
            std::cerr << "wreckline: " << where << "longer than " << kLongestLine << " bytes\n";
            return std::nullopt;
        }
        std::vector<std::string> words = Words(line);
        // A first word of "" is fine here: index 0 of an empty string is its terminating null, not
        // '#'.
        if (words.empty() || words[0][0] == '#') continue;
        // The parser below knows the program's other flags as well, such as --jobs or --help,
        // which have no meaning for a single race, so they are refused before it sees them. Values
        // are looked at too, so one that starts with "--" is refused.
        for (const std::string& w : words)
            if (w.rfind("--", 0) == 0 && !IsRaceFlag(w)) {
                std::cerr << "wreckline: " << where << w
                          << " is not a race flag (--race --car --opponents --autopilot --driver --seed)\n";
                return std::nullopt;
            }
        // The parser takes the first entry for the program's name. The other pointers lead into
        // `words`, which must stay unchanged until parsing is over.
        std::vector<char*> argv{const_cast<char*>("wreckline")};
        for (std::string& w : words) argv.push_back(w.data());
        // Fresh for each line, so no flag carries over to the next race.
        CommandLine flags;
        std::cerr.flush();
        // Any result from 0 up is an exit code; only -1 means that the flags can be used.
        if (ParseCommandLine(static_cast<int>(argv.size()), argv.data(), flags) >= 0 || flags.race.empty()) {
            std::cerr << "wreckline: " << where << "each line needs --race TRACK and race flags only\n";
            return std::nullopt;
        }
        // The seed isn't raised from line to line: two equal lines run with the same seed.
        auto setup = SetupOf(flags, flags.seed, tracks, where);
        if (!setup) return std::nullopt;
        races.push_back(*setup);
        // Tested after adding, so exactly kMaxRaces races are accepted and the next one stops the
        // reading.
        if (races.size() > static_cast<size_t>(kMaxRaces)) {
            std::cerr << "wreckline: " << file << " has more than " << kMaxRaces << " races\n";
            return std::nullopt;
        }
    }
    // A file of blank lines and comments is refused; RunBatch relies on at least one race when it
    // limits its threads.
    if (races.empty()) std::cerr << "wreckline: the batch file " << file << " has no races\n";
    if (races.empty()) return std::nullopt;
    return races;
}

// Where a thread's time went so far (Linux's per-thread scheduler counters): on a
// CPU and waiting for one; the rest of its life it was blocked (a lock, the disk).
struct ThreadTimes {
    // In seconds. They mean something only when `known` is true; it stays false where the counters
    // can't be read.
    double onCpu = 0.0, waitingForCpu = 0.0;
    bool known = false;
};

ThreadTimes TimesOfThisThread()
{
    // The path leads to the calling thread's own counters, so a worker has to call this itself.
    // The first two numbers are nanoseconds: 1500000000 becomes 1.5 s.
    std::ifstream in("/proc/thread-self/schedstat");
    unsigned long long run = 0, wait = 0;
    ThreadTimes t;
    if (in >> run >> wait) t = {static_cast<double>(run) * 1e-9, static_cast<double>(wait) * 1e-9, true};
    return t;
}

// One race in an engine context and a data folder of its own, as a single headless
// run sets it up. Returns its JSON line; `failed` when it wasn't run or stored.
std::string RunOne(const RaceSetup& setup, const std::filesystem::path& assets, const std::filesystem::path& data,
                   bool& failed)
{
    // Declared before the engine, so it is destroyed after it and still holds the lines logged
    // while the engine context ends.
    const Log::HoldLines hold;  // the race's lines go to the file together, not one by one under its lock
    EngineScope engine;
    Paths::SetApplicationDataPath(assets);
    Paths::SetPersistentDataPath(data);
    Paths::SetPersistentDataScratch(true);  // removed after the race: its databases are kept in memory
    Settings::Open(data / Settings::kFileName);
    VolumeOptions::Apply();
    AudioBackend::Install(std::make_unique<SilentAudioBackend>(false));  // nobody listens
    Screen::SetSeen(false);                                              // nor watches
    Physics::SetShapeBuildThreads(1);  // the other cores run races of their own
    // Seeded before the scenes are registered and the race is run; a setup without a seed uses 0.
    Random::InitState(setup.seed.value_or(0));
    RegisterAllScenes();
    try {
        const RaceResult r = RunTrackRace(setup);
        // A race that ends with an error still returns its ordinary JSON line; the text in `error`
        // is what marks it as failed.
        failed = !r.error.empty();
        return RaceResultJson(r);
    } catch (const std::exception& e) {
        // An exception that left a worker thread would end the whole process, so it becomes this
        // race's line and the other races go on.
        failed = true;
        std::string what = e.what();
        std::string escaped;
        for (char c : what) {
            // Keeps the line valid JSON: quotes and backslashes get a backslash, and control
            // characters, a line break among them, become spaces. The cast matters where char is
            // signed: bytes of UTF-8 text from 0x80 up would be negative there and turn into
            // spaces too.
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
        }
        return "{\"outcome\":\"error\",\"track\":" + std::to_string(setup.trackId) + ",\"error\":\"" + escaped + "\"}";
    }
}

}  // namespace

int RunBatch(const CommandLine& options, std::ostream& out)
{
    std::vector<TrackDefinition> tracks;
    try {
        tracks = LoadTrackDefinitions(DefaultTracksFolder());
    } catch (const TrackDefinitionError& e) {
        std::cerr << "wreckline: the tracks can't be read: " << e.what() << "\n";
        return 1;
    }
    std::vector<RaceSetup> races;
    if (!options.batchFile.empty()) {
        auto read = ReadBatch(options.batchFile, tracks);
        if (!read) return 2;
        races = std::move(*read);
    } else {
        for (int i = 0; i < options.races.value_or(1); ++i) {
            // With --seed 7 and --races 3 the seeds are 7, 8 and 9.
            auto setup = SetupOf(options, options.seed + static_cast<uint32_t>(i), tracks, "");
            if (!setup) return 2;
            races.push_back(*setup);
        }
    }

    // hardware_concurrency may return 0 when the count isn't known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than races: 3 races on 8 cores get 3 threads. The clamp needs an upper bound
    // of at least 1, which holds because neither source gives an empty list.
    const int jobs = std::clamp(options.jobs > 0 ? options.jobs : static_cast<int>(cores), 1,
                                static_cast<int>(races.size()));
    const std::filesystem::path assets = Paths::applicationDataPath();
    // The process id keeps batches that run at the same time out of each other's folders.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("wreckline-batch-" + std::to_string(::getpid()));
    Log::Info("Batch of " + std::to_string(races.size()) + " races on " + std::to_string(jobs) + " threads");

    // Workers take the next race; lines are printed in the batch's order as they come.
    std::vector<std::optional<std::string>> lines(races.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> anyFailed{false};
    std::mutex mutex;
    std::condition_variable done;
    double onCpu = 0.0, waitingForCpu = 0.0, blocked = 0.0;  // the workers', summed
    bool timesKnown = true;
    auto work = [&] {
        const auto born = std::chrono::steady_clock::now();
        const ThreadTimes before = TimesOfThisThread();
        // The atomic increment gives an index to one worker only. A worker stops on its first
        // index past the end, so `next` ends above the number of races.
        for (size_t i = next++; i < races.size(); i = next++) {
            const auto data = scratch / ("race-" + std::to_string(i));
            bool failed = false;
            std::string line = RunOne(races[i], assets, data, failed);
            std::error_code ec;
            // Done after each race, so there are at most about as many data folders as threads at
            // once. The error code keeps a failed removal from throwing out of the thread.
            std::filesystem::remove_all(data, ec);
            if (failed) anyFailed = true;
            std::lock_guard lock(mutex);
            lines[i] = std::move(line);
            // One notification is enough, as only the printing thread waits.
            done.notify_one();
        }
        const ThreadTimes after = TimesOfThisThread();
        const double lived = std::chrono::duration<double>(std::chrono::steady_clock::now() - born).count();
        std::lock_guard lock(mutex);
        // One worker without counters makes the sums incomplete, so the summary then leaves them
        // out.
        timesKnown = timesKnown && before.known && after.known;
        onCpu += after.onCpu - before.onCpu;
        waitingForCpu += after.waitingForCpu - before.waitingForCpu;
        // What is left of the thread's life: 10 s lived, 7 s on a CPU and 2 s waiting leave 1 s
        // blocked. The figures come from different clocks, so a small negative rest is cut to 0.
        blocked += std::max(0.0, lived - (after.onCpu - before.onCpu) - (after.waitingForCpu - before.waitingForCpu));
    };
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
    for (size_t printed = 0; printed < races.size(); ++printed) {
        std::string line;
        {
            std::unique_lock lock(mutex);
            // The condition looks at the next line due: a later race that finishes early wakes
            // this thread, which goes back to waiting. A line that is already there is taken
            // without waiting, so an earlier notification can't be missed.
            done.wait(lock, [&] { return lines[printed].has_value(); });
            line = std::move(*lines[printed]);
            // A moved-from optional still has a value; the reset empties it.
            lines[printed].reset();
        }
        out << line << '\n';  // printed outside the lock the workers hand their lines in under
        if (printed % 16 == 15 || printed + 1 == races.size()) out.flush();
    }
    // The workers use this function's locals and add their times at their very end, so the sums,
    // `anyFailed` and the scratch folder can be touched only after the join.
    for (std::thread& t : workers) t.join();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char summary[320];
    // 120 races in 30 s give 240 a minute. The lower bound on the time prevents a division by
    // zero.
    int length = std::snprintf(summary, sizeof summary, "Batch: %zu races in %.2f s on %d threads (%.0f races a minute)",
                               races.size(), seconds, jobs,
                               60.0 * static_cast<double>(races.size()) / std::max(seconds, 1e-9));
    // Continues at the end of the first part, over its terminating null, with the space that is
    // left.
    if (timesKnown && length > 0)
        std::snprintf(summary + length, sizeof summary - static_cast<size_t>(length),
                      "; the threads spent %.2f s on a CPU, %.2f s waiting for one and %.2f s blocked", onCpu,
                      waitingForCpu, blocked);
    Log::Info(summary);
    if (options.verbose) std::cerr << summary << "\n";
    return anyFailed ? 1 : 0;
}

}  // namespace wl
