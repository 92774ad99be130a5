/*
 * Checks what the input script parser accepts and refuses, which files it will load, and how a
 * script plays out against a live scene. Refusals arrive as std::runtime_error, and the tests look
 * for a fragment of the message instead of its full wording. In the live run the script ticks
 * before the scene in each pass, so the frame that follows sees the input just given.
 */
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/RectTransform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace wl;

TEST(InputScript, BadLinesAreRejectedWithTheirLineNumber)
{
    const std::pair<const char*, const char*> bad[] = {
        {"wait\n", ":1:"},
        {"# fine\n\nfly away\n", ":3: unknown command 'fly'"},
        {"wait soon\n", "wait needs seconds"},
        {"select Cars -1\n", "select needs an index"},
        {"axis Drift maybe\n", "axis needs a number"},
        {"quit now\n", "wrong number of arguments"},
        // Numbers that would hang the run or mean nothing.
        {"wait inf\n", "wait needs seconds from 0 to 3600"},
        {"wait nan\n", "wait needs seconds"},
        {"wait 1e300\n", "wait needs seconds"},
        {"wait 3600.5\n", "wait needs seconds"},
        {"axis Drift inf\n", "axis needs a number from -1000 to 1000"},
        {"axis Drift nan\n", "axis needs a number"},
    };
    for (auto [text, message] : bad) {
        try {
            InputScript::Parse(text, "s.txt");
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted script does
            // not hide the rest.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // The ten bytes of "type Name " push the line over the limit.
    const std::string longLine = "type Name " + std::string(InputScript::kMaxLineBytes, 'a') + "\n";
    EXPECT_THROW(InputScript::Parse(longLine, "s.txt"), std::runtime_error);
    // Both ends of the ranges are allowed: 3600 seconds and -1000 still parse.
    EXPECT_EQ(InputScript::Parse("wait 3600\naxis Drift -1000\n").commands().size(), 2u);

    // A key name is the whole rest of the line, spaces included, while type splits off the
    // widget's name and keeps the remainder as one text.
    auto ok = InputScript::Parse("key left shift\ntype Name Ann Lee\n");
    EXPECT_EQ(ok.commands()[0].args, std::vector<std::string>{"left shift"});
    EXPECT_EQ(ok.commands()[1].args, (std::vector<std::string>{"Name", "Ann Lee"}));
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead)
{
    test::TempDir dir;
    EXPECT_THROW(InputScript::Load("/dev/zero"), std::runtime_error);  // read forever otherwise
    EXPECT_THROW(InputScript::Load(dir.path()), std::runtime_error);
    // The unnamed stream closes at the end of the statement, so the file is complete before Load
    // opens it. It is one byte over the limit.
    std::ofstream(dir / "big.txt") << std::string(InputScript::kMaxFileBytes + 1, '#');
    try {
        InputScript::Load(dir / "big.txt");
        ADD_FAILURE() << "a script over the limit was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
    std::ofstream(dir / "ok.txt") << "wait 1\nquit\n";
    EXPECT_EQ(InputScript::Load(dir / "ok.txt").commands().size(), 2u);
}

TEST(InputScript, DrivesButtonsKeysAxesAndWaitsInRealTime)
{
    int downs = 0, ups = 0;
    SceneManager::Register("ScriptTest", [&](Scene& s) {
        auto& canvas = s.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& b = s.CreateGameObject("btnThrottle", &canvas.transform());
        RectTransform::Of(b).SetAnchored({0.5f, 0.5f}, {0, 0}, {100, 100});
        b.AddComponent<Image>();
        auto& button = b.AddComponent<Button>();
        button.onPointerDown.AddListener([&] { ++downs; });
        button.onPointerUp.AddListener([&] { ++ups; });
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("ScriptTest"));
    // The wait of 0.1 s lasts five frames of 0.02 s. The click after quit must never run, or the
    // press and release counts below would be 2.
    auto script = InputScript::Parse("press btnThrottle\nkey escape\naxis Drift 1\nwait 0.1\nrelease btnThrottle\n"
                                     "screenshot shot.png\nquit\nclick btnThrottle\n");
    std::string shot;
    script.onScreenshot = [&](const std::string& f) { shot = f; };
    int frames = 0;
    bool sawEscape = false;
    // The cap ends the loop if the script never asks to quit, and the frame count then fails the
    // test.
    while (!script.quitRequested() && frames < 100) {
        script.Tick(0.02);
        SceneManager::Frame(0.02);
        // A key-down shows for a single frame, so it is sampled after every frame and remembered.
        sawEscape |= Input::GetKeyDown("escape");
        ++frames;
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(sawEscape);
    EXPECT_FALSE(Input::GetKey("escape"));  // a tap lasts one frame
    EXPECT_FLOAT_EQ(Input::GetAxis("Drift"), 1.f);
    EXPECT_EQ(shot, "shot.png");
    EXPECT_EQ(frames, 7);  // five frames of waiting, the release and picture, then quit
}
