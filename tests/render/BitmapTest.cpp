// Pictures in memory, PNG files and textures made in code.
#include "platform/render/Bitmap.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace wl;

TEST(Bitmap, PngRoundTripKeepsPixelsAndRowOrder)
{
    test::TempDir dir;
    Bitmap img(3, 2, {10, 20, 30, 255});
    img.Set(0, 0, {255, 0, 0, 255});    // top-left
    img.Set(2, 1, {0, 0, 255, 128});    // bottom-right
    ASSERT_TRUE(img.WritePng(dir / "a.png"));
    std::string error;
    auto back = Bitmap::Load(dir / "a.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->pixels(), img.pixels());

    img.FlipVertically();
    EXPECT_EQ(img.At(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(2, 0), (Color32{0, 0, 255, 128}));
}

TEST(Bitmap, UnreadableFilesAndUnwritablePlacesSayWhy)
{
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(Bitmap::Load(dir / "missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    {
        std::ofstream(dir / "junk.png") << "not a picture";
    }
    error.clear();
    EXPECT_EQ(Texture::Load(dir / "junk.png", &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(Bitmap(2, 2).WritePng(dir / "no-such-folder" / "x.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Bitmap().WritePng(dir / "empty.png", &error));
}

// The mipmap levels a texture uploads: an even size averages 2x2 blocks (rounded);
// an odd one samples bilinearly at each new pixel's centre, as a GPU's mipmap
// generation does; a side of 1 stays 1.
TEST(Bitmap, HalfSizeAveragesEvenBlocksAndFiltersOddSizes)
{
    Bitmap even(4, 2);
    const Color32 a{0, 10, 255, 255}, b{1, 20, 255, 0}, c{2, 30, 0, 255}, d{3, 40, 0, 0};
    even.Set(0, 0, a), even.Set(1, 0, b), even.Set(0, 1, c), even.Set(1, 1, d);
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y) even.Set(x, y, {200, 100, 50, 255});
    const Bitmap half = even.HalfSize();
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 1);
    EXPECT_EQ(half.At(0, 0), (Color32{2, 25, 128, 128}));  // (0+1+2+3+2)/4 rounds to 2
    EXPECT_EQ(half.At(1, 0), (Color32{200, 100, 50, 255}));

    struct Case {
        int width, height;
        int halfWidth, halfHeight;
    };
    for (const Case& k : {Case{3, 1, 1, 1}, Case{1, 1, 1, 1}, Case{5, 2, 2, 1}, Case{1, 7, 1, 3}}) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
        // A ramp along x: each new pixel gets the value at its centre.
        Bitmap ramp(k.width, k.height);
        for (int x = 0; x < k.width; ++x)
            for (int y = 0; y < k.height; ++y) ramp.Set(x, y, {static_cast<uint8_t>(40 * x), 0, 0, 255});
        const Bitmap h = ramp.HalfSize();
        ASSERT_EQ(h.width(), k.halfWidth);
        ASSERT_EQ(h.height(), k.halfHeight);
        for (int x = 0; x < h.width(); ++x) {
            const float centre = (x + 0.5f) * k.width / h.width() - 0.5f;  // in the old pixels
            EXPECT_NEAR(h.At(x, 0).r, 40.f * centre, 0.51f) << "pixel " << x;
        }
    }
}

TEST(ProceduralTextures, PatternsHaveTheirColoursWhereExpected)
{
    const Vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    auto checker = ProceduralTextures::Checker(8, red, blue, 2);
    EXPECT_EQ(checker->bitmap().At(0, 0), ToColor32(red));
    EXPECT_EQ(checker->bitmap().At(7, 0), ToColor32(blue));
    EXPECT_EQ(checker->bitmap().At(7, 7), ToColor32(red));

    // Racing stripes: base at the edges, stripe colour in the middle band, the
    // same in every row.
    auto stripes = ProceduralTextures::Stripes(64, red, blue, 1, 0.5f);
    EXPECT_EQ(stripes->bitmap().At(0, 10), ToColor32(red));
    EXPECT_EQ(stripes->bitmap().At(32, 10), ToColor32(blue));
    EXPECT_EQ(stripes->bitmap().At(32, 60), ToColor32(blue));

    // Gradient: bottom colour at v = 0, the last image row.
    auto gradient = ProceduralTextures::Gradient(16, red, blue);
    EXPECT_GT(gradient->bitmap().At(0, 15).r, 200);
    EXPECT_GT(gradient->bitmap().At(0, 0).b, 200);

    // Noise tiles: opposite edges match closely.
    auto noise = ProceduralTextures::Noise(64, Vec4(0, 0, 0, 1), Vec4(1), 4.f, 3);
    int diff = 0;
    for (int y = 0; y < 64; ++y) diff = std::max(diff, std::abs(noise->bitmap().At(0, y).r - noise->bitmap().At(63, y).r));
    EXPECT_LT(diff, 40);

    auto spot = ProceduralTextures::SoftSpot(32);
    EXPECT_GT(spot->bitmap().At(16, 16).a, 200);
    EXPECT_EQ(spot->bitmap().At(0, 0).a, 0);
}
