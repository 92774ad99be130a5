// The tests' main: every test runs in a fresh engine context, so no test sees the
// time, settings, input, scenes or race flags another left behind. A context for
// the whole program serves what runs outside a test (suite set-up).
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshEnginePerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { engine_ = std::make_unique<wl::EngineScope>(); }
    void OnTestEnd(const testing::TestInfo&) override { engine_.reset(); }

private:
    std::unique_ptr<wl::EngineScope> engine_;
};

}  // namespace

int main(int argc, char** argv)
{
    wl::EngineScope program;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEnginePerTest);  // gtest owns its listeners
    return RUN_ALL_TESTS();
}
