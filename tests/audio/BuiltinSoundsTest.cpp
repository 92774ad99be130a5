#include "platform/audio/AudioClip.h"
#include "platform/audio/BuiltinSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace wl;

// The built-in sounds promise their length before they are made: a run nobody hears
// plays them (and ends them) by that length alone, so it must be the made one.
TEST(BuiltinSounds, AreMadeAtFirstUseAsLongAsTheySaid)
{
    const std::vector<AudioClipPtr> clips = MakeBuiltinSounds();
    ASSERT_EQ(clips.size(), 20u);
    for (const AudioClipPtr& clip : clips) EXPECT_FALSE(clip->made()) << clip->name();
    // Half of them one by one, the rest side by side.
    for (size_t i = 0; i < clips.size(); i += 2) clips[i]->samples();
    AudioClip::MakeNow(clips);
    for (const AudioClipPtr& clip : clips) {
        SCOPED_TRACE(clip->name());
        EXPECT_TRUE(clip->made());
        ASSERT_GT(clip->sampleFrames(), 0);
        EXPECT_EQ(clip->samples().size(), static_cast<size_t>(clip->sampleFrames() * clip->channels()));
        float peak = 0.f;
        for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.f);
    }
}

// Made lazily, side by side or in the background (while this thread asks for some of
// them too), a clip comes out sample for sample the same.
TEST(BuiltinSounds, MadeOnFirstUseGiveTheSameSamplesEachTime)
{
    const auto first = MakeBuiltinSounds(), second = MakeBuiltinSounds(), third = MakeBuiltinSounds();
    AudioClip::MakeNow(first);
    AudioClip::MakeInBackground(third);
    for (size_t i = third.size(); i-- > 0;) EXPECT_EQ(first[i]->samples(), third[i]->samples()) << first[i]->name();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i]->samples(), second[i]->samples()) << first[i]->name();
}
