// The autopilot's driver profiles in whole headless races: each one drives the same
// race again for the same seed, and the noisy ones another race for another seed.
#include "RaceEnvironment.h"

#include "scenes/TrackSceneRace.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

// Runs one complete race on track 2 in an environment of its own and returns the result as JSON
// text, so two races can be compared as strings.
std::string Race(const DriverProfile& driver, uint32_t seed)
{
    test::RaceEnvironment env;
    RaceSetup setup;
    setup.trackId = 2;
    setup.autopilot = true;
    setup.driver = driver;
    setup.seed = seed;
    return RaceResultJson(RunTrackRace(setup));
}

TEST(DriverProfile, EachProfileDrivesTheSameRaceForTheSameSeed)
{
    for (const std::string& name : DriverProfile::Names()) {
        SCOPED_TRACE(name);
        const DriverProfile driver = *DriverProfile::Named(name);
        const std::string first = Race(driver, 7);
        // Comparing the whole text means that a difference in any reported value fails, not just a
        // different finishing order.
        EXPECT_EQ(first, Race(driver, 7));
        EXPECT_NE(first.find("\"driver\":\"" + name + "\""), std::string::npos) << first;
        // A profile with no steering error, such as expert, is left out here: another seed need
        // not change its race.
        if (driver.steerError > 0.f) {
            EXPECT_NE(first, Race(driver, 8)) << "the seed does not reach the driver";
        }
    }
}

TEST(DriverProfile, TheProfilesAreTheNumbersTheyStandFor)
{
    struct Row {
        const char* name;
        float delay, error, limits;
        DriverProfile::Boost boost;
        bool rams;
    };
    // The numbers in each row are button delay, steering error and limits, in that order; rammer
    // differs from average only in its last field.
    const Row rows[] = {
        {"expert", 0.f, 0.f, 1.f, DriverProfile::Boost::WhereItHelps, false},
        {"average", 0.25f, 0.10f, 0.80f, DriverProfile::Boost::StraightsOnly, false},
        {"novice", 0.4f, 0.20f, 0.65f, DriverProfile::Boost::Never, false},
        {"rammer", 0.25f, 0.10f, 0.80f, DriverProfile::Boost::StraightsOnly, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto p = DriverProfile::Named(r.name);
        // Stops before p is dereferenced if the name gave no profile.
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->buttonDelay, r.delay);
        EXPECT_FLOAT_EQ(p->steerError, r.error);
        EXPECT_FLOAT_EQ(p->limits, r.limits);
        EXPECT_EQ(p->boost, r.boost);
        EXPECT_EQ(p->rams, r.rams);
    }
    // Names are matched by case: "expert" is found above, "Expert" gives an empty result.
    EXPECT_FALSE(DriverProfile::Named("Expert"));
}

}  // namespace
}  // namespace wl
