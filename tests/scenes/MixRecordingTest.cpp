// The mix as a player hears it, recorded through SDL's disk audio driver (the
// mixer's float output, written as it is played): a race with seven opponents, its
// pause and the garage, and an opponent passing on the left. The scenes are stepped
// at real time so the recording and the game keep the same clock.
//
// With WRECKLINE_RECORDINGS=DIR the raw recordings are kept there (float stereo,
// 44.1 kHz); scripts/record-mix turns them into the Ogg files in docs/.
#include "RaceEnvironment.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMix.h"
#include "platform/audio/Music.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UISystem.h"
#include "samples/CarAudio.h"
#include "scenes/GarageScene.h"
#include "scenes/TrackScene.h"
#include "vehicles/CarDefinition.h"
#include "vehicles/CarPrefabs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace wl {
namespace {

using Clock = std::chrono::steady_clock;  // paces the frames
constexpr int Rate = 44100;

struct Stereo {
    std::vector<float> left, right;
};

struct Level {
    double rmsDb = -200.0;  // both channels together, dBFS
    double leftRms = 0.0, rightRms = 0.0;
    size_t clipped = 0, samples = 0;
};

// The mixed output of the game through the disk driver, from the moment it opens.
class Recorder {
public:
    explicit Recorder(const std::string& name) : name_(name)
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
        std::string why;
        auto out = SdlMixerBackend::Open({}, &why);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_AUDIODRIVER");
        if (!out) return;
        output_ = out.get();
        AudioBackend::Install(std::move(out));
    }
    ~Recorder() { Stop(); }
    bool ok() const { return output_ != nullptr; }
    // Where the recording is now, s: what the driver has written so far (the device
    // runs on its own clock, which drifts from the system's).
    double Now() const
    {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(dir_ / "out.raw", ec);
        return ec ? 0.0 : static_cast<double>(bytes) / 8.0 / Rate;
    }

    // Steps a scene frame by frame (0.02 s each), keeping to the real clock.
    void Run(test::SceneRunner& run, double seconds)
    {
        const int frames = static_cast<int>(std::lround(seconds / 0.02));
        auto next = Clock::now();
        for (int i = 0; i < frames; ++i) {
            run.Step();
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
    }

    // Closes the device (so the file is complete) and reads what it wrote.
    const Stereo& Stop()
    {
        if (!output_) return sound_;
        Music::Stop(0.f);
        AudioBackend::Install(nullptr);
        output_ = nullptr;
        std::ifstream in(dir_ / "out.raw", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            float frame[2];
            std::memcpy(frame, bytes.data() + i, sizeof frame);
            sound_.left.push_back(frame[0]);
            sound_.right.push_back(frame[1]);
        }
        if (const char* keep = std::getenv("WRECKLINE_RECORDINGS"))
            std::filesystem::copy_file(dir_ / "out.raw", std::filesystem::path(keep) / (name_ + ".raw"),
                                       std::filesystem::copy_options::overwrite_existing);
        return sound_;
    }

    // The level between two moments (s since the device opened).
    Level Measure(double from, double to) const
    {
        Level l;
        const size_t a = std::min(sound_.left.size(), static_cast<size_t>(std::max(0.0, from) * Rate));
        const size_t b = std::min(sound_.left.size(), static_cast<size_t>(std::max(0.0, to) * Rate));
        double sl = 0.0, sr = 0.0;
        for (size_t i = a; i < b; ++i) {
            sl += static_cast<double>(sound_.left[i]) * sound_.left[i];
            sr += static_cast<double>(sound_.right[i]) * sound_.right[i];
            l.clipped += (std::fabs(sound_.left[i]) >= 1.f) + (std::fabs(sound_.right[i]) >= 1.f);
        }
        const size_t n = b > a ? b - a : 0;
        l.samples = 2 * n;
        if (n == 0) return l;
        l.leftRms = std::sqrt(sl / static_cast<double>(n));
        l.rightRms = std::sqrt(sr / static_cast<double>(n));
        const double both = (sl + sr) / (2.0 * static_cast<double>(n));
        l.rmsDb = both > 0.0 ? 10.0 * std::log10(both) : -200.0;
        return l;
    }
    double seconds() const { return static_cast<double>(sound_.left.size()) / Rate; }

private:
    std::string name_;
    test::TempDir dir_;
    SdlMixerBackend* output_ = nullptr;
    Stereo sound_;
};

#define WL_REQUIRE_RECORDER(rec)                                  \
    if (!(rec).ok()) GTEST_SKIP() << "SDL's disk audio driver could not be opened"

// A scripted race on track 2 with seven opponents: the countdown, driving, the
// pause; then the garage. Nothing clips, the race sits in its loudness window, the
// pause is silent and the garage plays its music.
TEST(MixRecording, ARaceItsPauseAndTheGarageSoundCleanAndAtLevel)
{
    test::RaceEnvironment env;
    Recorder rec("race");
    WL_REQUIRE_RECORDER(rec);

    double driveFrom = 0.0, driveTo = 0.0, pauseFrom = 0.0, pauseTo = 0.0, garageFrom = 0.0, garageTo = 0.0;
    {
        test::SceneRunner run("Track2");
        TrackSceneOptions options;
        options.opponents = 7;
        options.autopilot = true;
        BuildTrackScene(run.scene(), LoadTrackById(2), options);
        rec.Run(run, 0.5);
        ASSERT_TRUE(UIOf(run.scene()).Click("BtnStart"));
        rec.Run(run, 4.0);  // three, two, one, go, and away
        driveFrom = rec.Now();
        rec.Run(run, 8.0);
        driveTo = rec.Now();
        ASSERT_TRUE(UIOf(run.scene()).Click("BtnPause"));
        rec.Run(run, 0.3);  // the last mixed block drains
        pauseFrom = rec.Now();
        rec.Run(run, 2.0);
        pauseTo = rec.Now();
        ASSERT_TRUE(UIOf(run.scene()).Click("BtnResume"));
        rec.Run(run, 1.0);
    }
    {
        test::SceneRunner garage("Garage");
        { Scene::BuildScope scope(garage.scene()); BuildGarageScene(garage.scene()); }
        rec.Run(garage, 1.0);  // the theme fades in
        garageFrom = rec.Now();
        rec.Run(garage, 5.0);
        garageTo = rec.Now();
    }
    rec.Stop();
    ASSERT_GT(rec.seconds(), garageTo - 0.5) << "the device wrote the whole run";

    const Level all = rec.Measure(0.0, rec.seconds());
    const Level driving = rec.Measure(driveFrom, driveTo);
    const Level paused = rec.Measure(pauseFrom, pauseTo);
    const Level garageMusic = rec.Measure(garageFrom, garageTo);
    std::printf("recorded %.1f s: driving %.1f dBFS, paused %.1f dBFS, garage %.1f dBFS, %zu of %zu samples clipped\n",
                rec.seconds(), driving.rmsDb, paused.rmsDb, garageMusic.rmsDb, all.clipped, all.samples);
    EXPECT_LE(static_cast<double>(all.clipped), 1e-4 * static_cast<double>(all.samples));
    EXPECT_GT(driving.rmsDb, -20.0);
    EXPECT_LT(driving.rmsDb, -12.0);
    EXPECT_LT(paused.rmsDb, -60.0);
    EXPECT_GT(garageMusic.rmsDb, -35.0);
}

// A crafted scene: the listener stands still facing +z and an opponent's car, engine
// running, passes 6 m to its left at 30 m/s. While it passes it is louder on the left.
TEST(MixRecording, AnOpponentPassingOnTheLeftIsLouderOnTheLeft)
{
    test::RaceEnvironment env;
    Recorder rec("passing");
    WL_REQUIRE_RECORDER(rec);

    test::SceneRunner run("Passing");
    GameObject* car = nullptr;
    run.Build([&](Scene& s) {
        s.CreateGameObject("Ears").AddComponent<AudioListener>();
        car = &BuildOpponentCar(s, LoadCarDefinitions(DefaultCarsFile()).front());
        car->GetComponent<RigidBody>()->SetIsKinematic(true);
        car->transform().SetPosition({-6.f, 0.5f, 60.f});
        car->transform().SetEulerAngles({0.f, 180.f, 0.f});
        car->AddComponent<CarAudio>();
    });
    // Moves the car along its line every frame, kinematically.
    struct Drive : Component {
        float speed = 30.f;  // m/s
        void Update() override { transform().Translate({0.f, 0.f, -speed * 0.02f}); }
    };
    run.Build([&](Scene&) { car->AddComponent<Drive>(); });
    const double start = rec.Now();
    rec.Run(run, 4.0);  // z from 60 to -60: level with the listener 2 s in
    rec.Stop();

    // Within 12 m ahead or behind (0.8 s around the moment it is level).
    const Level passing = rec.Measure(start + 1.6, start + 2.4);
    std::printf("passing on the left: left %.4f, right %.4f RMS\n", passing.leftRms, passing.rightRms);
    ASSERT_GT(passing.leftRms, 1e-3) << "the engine was heard";
    EXPECT_GT(passing.leftRms, 2.0 * passing.rightRms);
}

}  // namespace
}  // namespace wl
