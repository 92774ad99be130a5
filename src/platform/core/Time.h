#pragma once
#include <cstdint>
#include <memory>

namespace wl {

// Source of real (unscaled, wall-clock) time in seconds. The default clock is
// manual: it advances by exactly each frame's unscaled delta, so headless runs and
// tests see real-time waits keep their meaning at any simulation speed.
class RealClock {
public:
    virtual ~RealClock() = default;
    virtual double Now() const = 0;
    virtual void OnFrame(double unscaledDelta) {}
};

class ManualClock final : public RealClock {
public:
    double Now() const override { return now_; }
    void OnFrame(double unscaledDelta) override { now_ += unscaledDelta; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};

class SteadyClock final : public RealClock {
public:
    SteadyClock();
    double Now() const override;

private:
    int64_t startNs_;
};

// Frame time, fixed step and time scale of the engine context. Game time (time, deltaTime,
// fixed steps, game-time waits) is scaled by timeScale; real time is not.
class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;      // s, one physics step of game time
    static constexpr float maximumDeltaTime = 0.3333f;  // s, most game time one frame may add

    static float deltaTime();         // s; inside FixedUpdate/physics it is fixedDeltaTime
    static float unscaledDeltaTime(); // s
    static float timeScale();
    static void SetTimeScale(float scale);
    static double time();             // s of game time since start
    static double unscaledTime();     // s of unscaled frame time since start
    static double fixedTime();        // s of game time at the current/last fixed step
    static double realtimeSinceStartup();  // s, from the real clock
    static int64_t frameCount();
    static bool inFixedTimeStep();

    static void SetRealClock(std::unique_ptr<RealClock> clock);
    static RealClock& realClock();

    // Engine side: the scene's frame loop drives these.
    static void BeginFrame(double unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
};

// Measures real time between Start/Stop, like a hand-held stopwatch.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    void Restart() { Reset(); Start(); }
    bool isRunning() const { return running_; }
    double elapsedSeconds() const;
    int64_t elapsedMilliseconds() const { return static_cast<int64_t>(elapsedSeconds() * 1000.0); }

private:
    bool running_ = false;
    double startedAt_ = 0.0;
    double accumulated_ = 0.0;
};

}  // namespace wl
