/*
 * Keeps the frame, fixed-step and real-time clocks. BeginFrame advances the frame clocks once per
 * frame, and BeginFixedStep and EndFixedStep bracket a step in which deltaTime and time answer
 * with fixed-step values. Real time comes from a replaceable clock, which Stopwatch reads too.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

namespace wl {

namespace {
struct TimeState {
    float timeScale = 1.f;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixed = false;
    // Never null: it starts as a manual clock and SetRealClock ignores a null one, so Clock() can
    // be dereferenced unchecked.
    std::unique_ptr<RealClock> clock = std::make_unique<ManualClock>();
};
TimeState& S() { return Engine::Current().Get<TimeState>(); }
std::unique_ptr<RealClock>& Clock() { return S().clock; }
}  // namespace

SteadyClock::SteadyClock()
    : startNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()).count())
{
}

double SteadyClock::Now() const
{
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
    // Subtracting as integers first keeps the nanoseconds that a double could lose on a large
    // clock reading.
    return static_cast<double>(now - startNs_) * 1e-9;
}

float Time::deltaTime()
{
    const TimeState& s = S();
    return s.inFixed ? fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::timeScale() { return S().timeScale; }
// Zero stops game time; a negative scale counts as zero, so game time can't run backwards.
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.f, scale); }
double Time::time()
{
    const TimeState& s = S();
    return s.inFixed ? s.fixedTime : s.time;
}
double Time::unscaledTime() { return S().unscaledTime; }
double Time::fixedTime() { return S().fixedTime; }
double Time::realtimeSinceStartup() { return Clock()->Now(); }
int64_t Time::frameCount() { return S().frameCount; }
bool Time::inFixedTimeStep() { return S().inFixed; }

void Time::SetRealClock(std::unique_ptr<RealClock> clock)
{
    if (clock) Clock() = std::move(clock);
}

RealClock& Time::realClock() { return *Clock(); }

void Time::BeginFrame(double unscaledDelta)
{
    auto& s = S();
    unscaledDelta = std::max(0.0, unscaledDelta);
    Clock()->OnFrame(unscaledDelta);
    s.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    s.unscaledTime += unscaledDelta;
    // The cap applies after scaling. A 0.5 s frame adds 0.3333 s at scale 1 and 0.25 s at scale
    // 0.5, while unscaledTime gains 0.5 s both times.
    s.deltaTime = std::min(static_cast<float>(unscaledDelta) * s.timeScale, maximumDeltaTime);
    s.time += s.deltaTime;
    ++s.frameCount;
}

void Time::BeginFixedStep()
{
    auto& s = S();
    // Advanced before the step runs, so the first step sees 0.02, not 0.
    s.fixedTime += fixedDeltaTime;
    s.inFixed = true;
}

void Time::EndFixedStep() { S().inFixed = false; }

void Stopwatch::Start()
{
    // A second Start while running keeps the first start time.
    if (running_) return;
    running_ = true;
    startedAt_ = Time::realtimeSinceStartup();
}

void Stopwatch::Stop()
{
    if (!running_) return;
    // Adds to earlier spans, so Stop followed by Start resumes the measurement.
    accumulated_ += Time::realtimeSinceStartup() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset()
{
    running_ = false;
    accumulated_ = 0.0;
}

double Stopwatch::elapsedSeconds() const
{
    return accumulated_ + (running_ ? Time::realtimeSinceStartup() - startedAt_ : 0.0);
}

}  // namespace wl
