/*
 * Checks the component lifecycle by having components record each hook they receive and comparing
 * that record with the expected sequence. Most tests build a small scene through a runner, step it
 * frame by frame and read the global call list, which the fixture empties before each test. Inside
 * a test, the list is cleared by hand between phases so that a comparison covers only the latest
 * frames. The reload test drives SceneManager instead and counts updates in a component field and
 * in a global, to tell state that dies with a scene from state that outlives it.
 */
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace wl;

namespace {

// Shared by the whole file, in call order across objects. Components append to it, so the sequence
// between different objects can be checked as well as the sequence within one.
std::vector<std::string> g_calls;

// Turns each hook into an "id.Hook" entry. The id has to be set before the object wakes; a
// Recorder left without one logs entries such as ".Awake", which is fine where a test only looks
// at references or lookups.
struct Recorder : Component {
    std::string id;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Creates another object from its Awake, as a spawner does.
struct Spawner : Component {
    // The id is assigned inside the builder lambda because the new object wakes before the
    // spawner's Awake is over; assigning it after Instantiate returned would record ".Awake"
    // instead of "spawned.Awake".
    void Awake() override
    {
        g_calls.push_back("spawner.Awake");
        auto& spawned = scene().Instantiate([](Scene& s) -> GameObject& {
            auto& go = s.CreateGameObject("Spawned");
            go.AddComponent<Recorder>().id = "spawned";
            return go;
        });
        // Set on the returned reference, so the later tag lookup also proves that Instantiate
        // hands back the live object and not a stand-alone copy.
        spawned.tag = "Player";
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is a global, so entries of a previous test would otherwise break the exact
        // comparisons.
        g_calls.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInFrameOrderAndAwakeWaitsForTheWholeBuild)
{
    test::SceneRunner run;
    std::string seenInAwake;
    run.Build([&](Scene& s) {
        auto& a = s.CreateGameObject("A").AddComponent<Recorder>();
        a.id = "a";  // set after AddComponent, still in place for Awake
        // Still inside the build function: creating the object and adding the component must not
        // have run a hook yet.
        EXPECT_TRUE(g_calls.empty());
    });
    // Awake and OnEnable come with the end of Build, before a frame has been stepped; Start is
    // left for the first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    run.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();
    // The fixed step is 0.02 s, so 0.01 s of frame time does not fill one. Start is absent as
    // well, since it ran in the frame before.
    run.Step(1, 0.01);  // half a fixed step: no FixedUpdate this frame
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsSpawnedInAwakeStartWithEveryoneElse)
{
    test::SceneRunner run;
    run.Build([](Scene& s) {
        s.CreateGameObject("Spawn").AddComponent<Spawner>();
        s.CreateGameObject("Other").AddComponent<Recorder>().id = "other";
    });
    // The spawned object woke inside the spawner's Awake, before the next object.
    ASSERT_GE(g_calls.size(), 3u);
    // The size assertion above stops the test early, so these indexes cannot run past the end of
    // the list.
    EXPECT_EQ(g_calls[0], "spawner.Awake");
    EXPECT_EQ(g_calls[1], "spawned.Awake");
    ASSERT_NE(run.scene().FindWithTag("Player"), nullptr);
    g_calls.clear();
    run.Step();
    // Both start in the first frame, before anyone's Update.
    ASSERT_GE(g_calls.size(), 2u);
    // Sorting the first two entries makes the check independent of which object starts first; it
    // only demands that both Start calls precede anything else in the frame.
    std::vector<std::string> firstTwo(g_calls.begin(), g_calls.begin() + 2);
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, (std::vector<std::string>{"other.Start", "spawned.Start"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivatedAndDisableOnDeactivation)
{
    test::SceneRunner run;
    GameObject* parent = nullptr;
    run.Build([&](Scene& s) {
        parent = &s.CreateGameObject("Parent");
        auto& child = s.CreateGameObject("Child", &parent->transform());
        child.AddComponent<Recorder>().id = "child";
        // Only the parent is switched off, and that happens during the build, so the child is
        // inactive through its parent before it ever had a chance to wake.
        parent->SetActive(false);
    });
    run.Step();
    EXPECT_TRUE(g_calls.empty());
    // Find skips inactive objects unless its second argument is true, and being inactive through a
    // parent counts.
    EXPECT_EQ(run.scene().Find("Child"), nullptr);
    EXPECT_NE(run.scene().Find("Child", true), nullptr);

    parent->SetActive(true);
    // No step lies between SetActive and this check, so the wake-up has to happen inside the
    // SetActive call itself. Start is not expected here because it waits for a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    // Deactivation reports OnDisable alone; OnDestroy belongs to destruction.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsReadNullAfterwards)
{
    test::SceneRunner run;
    GameObject* go = nullptr;
    Recorder* rec = nullptr;
    run.Build([&](Scene& s) {
        go = &s.CreateGameObject("Doomed");
        rec = &go->AddComponent<Recorder>();
        rec->id = "doomed";
        s.CreateGameObject("Kid", &go->transform()).AddComponent<Recorder>().id = "kid";
    });
    run.Step();
    // The refs are taken while the objects live. After the next step the raw pointers go and rec
    // dangle, and only the refs may still be asked.
    Ref<GameObject> goRef(go);
    Ref<Recorder> recRef(rec);
    Destroy(*go);
    EXPECT_TRUE(goRef);  // still there until the end of the frame
    // Cleared after Destroy and before the step, so the count below sees only hooks that ran
    // during the step. Had Destroy run them at once, the count would be 0.
    g_calls.clear();
    run.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(run.scene().Find("Kid", true), nullptr);
    // Destruction ran the disable and destroy hooks of the object and its child, once.
    int destroys = 0;
    // ends_with gives a bool, which adds 0 or 1 to the sum. The object and its child make 2; a
    // hook that ran twice would show as 3 or more.
    for (auto& c : g_calls) destroys += c.ends_with(".OnDestroy");
    EXPECT_EQ(destroys, 2);
    EXPECT_EQ(run.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy)
{
    test::SceneRunner run;
    GameObject* go = nullptr;
    run.Build([&](Scene& s) {
        go = &s.CreateGameObject("Effect");
        go->AddComponent<Recorder>().id = "fx";
    });
    Ref<GameObject> ref(go);
    Destroy(*go, 0.5f);
    // At 0.02 s a frame, 24 frames make 0.48 s, just short of the 0.5 s delay; two more reach 0.52
    // s. Stopping a frame short and going a frame past avoids depending on rounding at exactly 0.5
    // s.
    run.Step(24);
    EXPECT_TRUE(ref);
    run.Step(2);
    EXPECT_FALSE(ref);

    GameObject* keep = nullptr;
    Recorder* r = nullptr;
    run.Build([&](Scene& s) {
        keep = &s.CreateGameObject("Keep");
        r = &keep->AddComponent<Recorder>();
    });
    Ref<Recorder> rr(r);
    // Destroying a component takes effect by the end of the step, like destroying an object, but
    // its owner stays: Keep must still be found while its Recorder is gone.
    Destroy(*r);
    run.Step();
    EXPECT_FALSE(rr);
    EXPECT_EQ(keep->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(run.scene().Find("Keep"), nullptr);
}

TEST_F(LifecycleTest, FindsByNameAndTagWithAndWithoutInactive)
{
    test::SceneRunner run;
    run.Build([](Scene& s) {
        auto& e1 = s.CreateGameObject("Enemy1");
        e1.tag = "Enemy";
        auto& e2 = s.CreateGameObject("Enemy2");
        e2.tag = "Enemy";
        // Enemy2 is switched off before its Recorder is added, so the component never belongs to
        // an active object and the type search finds it only when inactive ones are included.
        e2.SetActive(false);
        e2.AddComponent<Recorder>();
    });
    EXPECT_EQ(run.scene().FindGameObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(run.scene().FindGameObjectsWithTag("Enemy", true).size(), 2u);
    EXPECT_EQ(run.scene().FindObjectsOfType<Recorder>().size(), 0u);
    EXPECT_EQ(run.scene().FindObjectsOfType<Recorder>(true).size(), 1u);
}

namespace {
// Lives outside any scene, so a reload does not touch it, whereas perScene starts from 0 with each
// new Counter.
int g_statics = 0;
struct Counter : Component {
    int perScene = 0;
    void Update() override
    {
        ++perScene;
        ++g_statics;
    }
};
}  // namespace

TEST_F(LifecycleTest, ReloadRebuildsTheSceneButKeepsStatics)
{
    // The builder is kept under a name because a reload has to run it again to make a fresh
    // Counter.
    SceneManager::Register("CounterScene", [](Scene& s) { s.CreateGameObject("C").AddComponent<Counter>(); });
    g_statics = 0;
    ASSERT_TRUE(SceneManager::LoadSceneNow("CounterScene"));
    for (int i = 0; i < 3; ++i) SceneManager::Frame(0.02);
    EXPECT_EQ(SceneManager::ActiveScene()->FindObjectOfType<Counter>()->perScene, 3);
    SceneManager::ReloadActiveScene();
    EXPECT_EQ(SceneManager::ActiveScene()->FindObjectOfType<Counter>()->perScene, 3);  // load waits for frame end
    SceneManager::Frame(0.02);  // the reload happens at the end of this frame
    // The old Counter still got its Update in that frame, raising g_statics to 4, and was then
    // replaced. The new one has not been updated yet.
    EXPECT_EQ(SceneManager::ActiveScene()->FindObjectOfType<Counter>()->perScene, 0);
    SceneManager::Frame(0.02);
    EXPECT_EQ(SceneManager::ActiveScene()->FindObjectOfType<Counter>()->perScene, 1);
    // 3 frames before the reload, 1 that ended with it and 1 after: 3 + 1 + 1 = 5, though the
    // current Counter saw just one.
    EXPECT_EQ(g_statics, 5);
    // Loading a name that was not registered reports false instead of throwing.
    EXPECT_FALSE(SceneManager::LoadSceneNow("NoSuchScene"));
    // SceneManager is static, so the loaded scene would otherwise stay around after this test.
    SceneManager::UnloadAll();
}

TEST_F(LifecycleTest, AnErrorInOneHookIsLoggedAndOthersGoOn)
{
    // The exception leaves Update itself, so the frame loop has to catch it for each hook;
    // otherwise it would escape from Step and Good would miss its turn.
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    test::SceneRunner run;
    run.Build([](Scene& s) {
        s.CreateGameObject("Bad").AddComponent<Thrower>();
        s.CreateGameObject("Good").AddComponent<Recorder>().id = "good";
    });
    LogCapture log;
    run.Step();
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "good.Update"), g_calls.end());
}
