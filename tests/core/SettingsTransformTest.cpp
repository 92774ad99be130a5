/*
 * Checks the persistent settings store and the transform hierarchy. The settings tests each point
 * the static store at a JSON file in their own temporary folder, often writing that file by hand
 * first, then read values back and inspect which files lie beside it. Because the store is global,
 * Open has to come before the reads and writes of each test, and a Reload or a second Open is used
 * to show that a value really reached the disk. The transform tests need no running frames: they
 * place objects in a bare scene and compare world and local queries with results worked out by
 * hand or with matrices.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace wl;

TEST(SettingsStore, ValuesSurviveAReloadAndMissingKeysReadZero)
{
    test::TempDir dir;
    {
        // Leaving this block ends the engine scope, which closes the store. The values set inside
        // must have reached the file by then.
        EngineScope firstRun;
        Settings::Open(dir / "settings.json");
        // A missing key reads 0, the same as a stored 0; HasKey tells the two apart.
        EXPECT_EQ(Settings::GetInt("CarSelected"), 0);
        Settings::SetInt("CarSelected", 3);
        Settings::SetInt("Car3Kit", -7);
        Settings::SetInt("Big", INT32_MAX);
    }
    EXPECT_EQ(Settings::GetInt("CarSelected"), 0);  // until the next run opens the file
    Settings::Open(dir / "settings.json");
    EXPECT_EQ(Settings::GetInt("CarSelected"), 3);
    EXPECT_EQ(Settings::GetInt("Car3Kit"), -7);
    EXPECT_EQ(Settings::GetInt("Big"), INT32_MAX);
    EXPECT_FALSE(Settings::HasKey("Nope"));
    // No temporary files are left beside the store.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    // The one file is settings.json itself, so whatever the writes created on the way has been
    // renamed or removed.
    EXPECT_EQ(files, 1);
}

// The files beside dir/settings.json whose names start with settings.json.<what>.
static std::vector<std::filesystem::path> Beside(const test::TempDir& dir, const std::string& what)
{
    std::vector<std::filesystem::path> out;
    // rfind with start position 0 can match only at index 0, so this is a prefix test.
    // settings.json itself is not returned, as it lacks the dot after "json".
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("settings.json." + what, 0) == 0) out.push_back(e.path());
    return out;
}

TEST(SettingsStore, AnUnreadableFileIsKeptAsideBeforeTheNextWrite)
{
    // Broken syntax, valid JSON whose root is not an object, control bytes, and an empty file. The
    // empty file counts as corrupt too, not as a fresh start.
    const std::vector<std::string> bad = {"{not json", "[1,2]", "\x01\x02", ""};
    for (const auto& content : bad) {
        test::TempDir dir;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before Open reads it.
        std::ofstream(dir / "settings.json", std::ios::trunc) << content;
        LogCapture log;
        Settings::Open(dir / "settings.json");
        EXPECT_TRUE(log.Contains("corrupt")) << content;
        EXPECT_EQ(Settings::GetInt("a"), 0);
        EXPECT_TRUE(Beside(dir, "unreadable").empty());  // nothing moves until a write
        // The first write is what moves the bad file aside; only then can a new settings.json take
        // its place without losing the old content.
        Settings::SetInt("a", 1);  // and the store goes on working
        // Reading back after a reload shows the value came through the new file and not just from
        // memory.
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("a"), 1);
        const auto kept = Beside(dir, "unreadable");
        ASSERT_EQ(kept.size(), 1u) << content;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(kept[0], bytes));
        // The copy set aside must equal the original byte for byte, the empty one included, so its
        // owner can still recover it by hand.
        EXPECT_EQ(bytes, content);
    }
    test::TempDir dir;
    // A directory cannot be read as settings nor replaced by a file, so it has to be moved aside
    // whole, with its contents.
    std::filesystem::create_directories(dir / "settings.json" / "inside");  // a folder where the file should be
    Settings::Open(dir / "settings.json");
    Settings::SetInt("a", 2);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("a"), 2);
    const auto kept = Beside(dir, "unreadable");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(kept[0] / "inside"));
}

TEST(SettingsStore, ABadValueDropsThatKeyAlone)
{
    test::TempDir dir;
    // Each text pairs one bad "a" with a good CarSelected, so a store that dropped the whole file
    // would fail. The limits are those of a 32-bit int: -2147483649 is one below the smallest, and
    // 18446744073709551615 is 2^64 - 1, which a careless narrowing would turn into -1.
    const std::pair<const char*, const char*> cases[] = {
        {"text", R"({"a": "text", "CarSelected": 3})"},
        {"too big", R"({"a": 99999999999, "CarSelected": 3})"},
        {"too small", R"({"a": -2147483649, "CarSelected": 3})"},
        {"huge unsigned", R"({"a": 18446744073709551615, "CarSelected": 3})"},
        {"fraction", R"({"a": 1.5, "CarSelected": 3})"},
        {"object", R"({"a": {"b": 1}, "CarSelected": 3})"},
    };
    for (const auto& [what, content] : cases) {
        // The folder is shared by all cases, so truncating matters: each text has to replace the
        // one before it completely.
        std::ofstream(dir / "settings.json", std::ios::trunc) << content;
        LogCapture log;
        Settings::Open(dir / "settings.json");
        EXPECT_FALSE(Settings::HasKey("a")) << what;
        EXPECT_EQ(Settings::GetInt("CarSelected"), 3) << what;
        EXPECT_TRUE(log.Contains("Stored setting 'a'")) << what;
    }
    // Both ends of the int range are still valid; only values beyond them are dropped.
    std::ofstream(dir / "settings.json", std::ios::trunc) << R"({"a": -2147483648, "b": 2147483647})";
    Settings::Open(dir / "settings.json");
    EXPECT_EQ(Settings::GetInt("a"), INT32_MIN);
    EXPECT_EQ(Settings::GetInt("b"), INT32_MAX);
}

TEST(SettingsStore, StaleTempFilesOfInterruptedWritesGoAtTheNextStart)
{
    test::TempDir dir;
    // Five minutes is old enough to count as left behind. A temp file written just now may belong
    // to a write in progress and has to stay.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {"settings.json.tmp123456", "settings.json.tmp7", "settings.json.tmp42"}) {
        std::ofstream(dir / name) << "{";
        // The time is set after the stream has closed, since writing would refresh it. The file
        // ending in tmp42 keeps its current time and is the young one.
        if (std::string(name) != "settings.json.tmp42") std::filesystem::last_write_time(dir / name, old);
    }
    std::ofstream(dir / "settings.json.tmpnotes") << "mine";  // not a temp file of ours
    // Made as old as the stale files, so that only its name, with letters instead of digits after
    // "tmp", can be what spares it.
    std::filesystem::last_write_time(dir / "settings.json.tmpnotes", old);
    Settings::Open(dir / "settings.json");
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp123456"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp7"));
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.json.tmp42"));  // may be a write under way
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.json.tmpnotes"));
}

TEST(TransformHierarchy, WorldAndLocalQueries)
{
    Scene scene("T");
    auto& parent = scene.CreateGameObject("P");
    auto& child = scene.CreateGameObject("C", &parent.transform());
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(math::Euler(0, 90, 0));
    // Yaw 90 turns the parent's +Z towards +X, so 2 ahead of (10, 0, 0) is (12, 0, 0) in the
    // world.
    child.transform().SetLocalPosition({0, 0, 2});  // 2 m ahead of the parent
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12.f, 1e-4f);
    EXPECT_NEAR(p.z, 0.f, 1e-4f);
    EXPECT_NEAR(parent.transform().forward().x, 1.f, 1e-5f);  // yaw 90 faces +X
    Vec3 back = parent.transform().InverseTransformPoint(p);
    EXPECT_NEAR(back.z, 2.f, 1e-4f);

    // Re-parenting keeps the world pose by default.
    auto& other = scene.CreateGameObject("O");
    other.transform().SetPosition({0, 5, 0});
    // The child stays at world (12, 0, 0). Its new parent is unrotated at (0, 5, 0), so the local
    // position becomes (12, -5, 0).
    child.transform().SetParent(&other.transform());
    EXPECT_NEAR(child.transform().position().x, 12.f, 1e-4f);
    EXPECT_NEAR(child.transform().localPosition().y, -5.f, 1e-4f);
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(other.transform().Find("C"), &child.transform());

    // Angles survive the trip through a quaternion, and the yaw comes back as 200 rather than the
    // equal -160.
    Vec3 e = math::EulerAngles(math::Euler(10, 200, 30));
    EXPECT_NEAR(e.x, 10.f, 1e-3f);
    EXPECT_NEAR(e.y, 200.f, 1e-3f);
    EXPECT_NEAR(e.z, 30.f, 1e-3f);
    // Fixes the sign convention: turning from forward to right about up is positive.
    EXPECT_NEAR(math::SignedAngle(math::Forward, math::Right, math::Up), 90.f, 1e-4f);
}

// Grandparent, parent and child, each moved, turned and scaled; the world queries must
// match the product of the local matrices whether the scales are uniform or not.
TEST(TransformHierarchy, ScaledChainsMatchTheirMatrices)
{
    // A non-uniform scale above a rotated child produces shear, which a position, rotation and
    // single scale cannot express. A shortcut that combines those three is right for the first
    // case only, hence both.
    const Vec3 uniform(2.f), squashed(1.f, 0.5f, 3.f);
    for (Vec3 middleScale : {uniform, squashed}) {
        Scene scene("T");
        auto& top = scene.CreateGameObject("A");
        auto& middle = scene.CreateGameObject("B", &top.transform());
        auto& leaf = scene.CreateGameObject("C", &middle.transform());
        top.transform().SetLocalPosition({1, 2, 3});
        top.transform().SetLocalRotation(math::Euler(20, 40, 10));
        top.transform().SetLocalScale(Vec3(1.5f));
        middle.transform().SetLocalPosition({0, 1, -2});
        middle.transform().SetLocalRotation(math::Euler(0, -70, 25));
        middle.transform().SetLocalScale(middleScale);
        leaf.transform().SetLocalPosition({3, 0, 1});
        leaf.transform().SetLocalRotation(math::Euler(5, 15, 0));

        Mat4 m(1.f);
        // Multiplied from the root down, each local matrix being translation * rotation * scale,
        // so a point is scaled first and moved last.
        for (const Transform* t : {&top.transform(), &middle.transform(), &leaf.transform()})
            m = m * glm::translate(Mat4(1.f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                glm::scale(Mat4(1.f), t->localScale());
        const Vec3 local(0.5f, -1.f, 2.f);
        const Vec3 expected = Vec3(m * Vec4(local, 1.f));
        const Transform& t = leaf.transform();
        // glm stores matrices by column, so m[3] is the translation: where the leaf's own origin
        // lands.
        EXPECT_LT(glm::distance(t.position(), Vec3(m[3])), 1e-4f);
        EXPECT_LT(glm::distance(t.TransformPoint(local), expected), 1e-4f);
        EXPECT_LT(glm::distance(Vec3(t.localToWorldMatrix() * Vec4(local, 1.f)), expected), 1e-4f);
        EXPECT_LT(glm::distance(t.InverseTransformPoint(expected), local), 1e-4f);

        // Placing the leaf in the world lands it there, through either path.
        leaf.transform().SetPosition({-4, 7, 9});
        EXPECT_LT(glm::distance(leaf.transform().position(), Vec3(-4, 7, 9)), 1e-4f);
    }
}
