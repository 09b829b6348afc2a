// Every registered transition drawn headless at five points of its run, on an even and an odd canvas, and
// compared on a grid of positions with the picture its geometry describes.
#include "TransitionReference.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace transitiontest;

namespace {

// Rounds to (64, 128, 191): three different values, none of them 0 or 255 like the pages'
// channels, so swapped channels or a missing overlay show up.
const hcColor kColour(0.25f, 0.5f, 0.75f, 1.0f);

// Called while the suite's parameters are generated, before a test runs. The keys are copied out
// first, then the registry is destroyed so that the first harness starts with a new one.
std::vector<std::string> AllIds()
{
    const std::vector<std::string> ids = tesTransitionRegistry::Get()->GetKeys();
    tesTransitionRegistry::Destroy();
    return ids;
}

struct Pictures : ::testing::TestWithParam<std::tuple<gfx::Size, std::string>>
{
};

TEST_P(Pictures, MatchTheDescribedPictureThroughoutTheRun)
{
    const auto& [canvas, id] = GetParam();
    Harness h(canvas);
    ASSERT_TRUE(h.Ok());
    for (float p : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        auto t = h.Start(id, p, kColour);
        ASSERT_TRUE(t);
        h.Frame(t.get());
        int checked = 0, wrong = 0;
        std::string first;
        for (int j = 0; j < 12; ++j) {
            for (int i = 0; i < 16; ++i) {
                // The 0.3 offset keeps the grid off the centre lines and borders: on 800x600 the
                // columns run 15, 65, ... 365, 415, ... 765.
                const int x = int((i + 0.3f) * float(canvas.w) / 16), y = int((j + 0.3f) * float(canvas.h) / 12);
                const auto want = Expected(id, p, kColour, float(canvas.w), float(canvas.h), x, y);
                if (!want) continue;
                ++checked;
                if (Near(h.At(x, y), *want)) continue;
                if (wrong++ == 0)
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + Describe(h.At(x, y)) +
                            ", expected " + Describe(*want);
            }
        }
        // Positions without an expected colour are skipped, so this floor, out of 192 positions,
        // keeps a kind from passing almost unchecked.
        EXPECT_GT(checked, 40) << id << " p=" << p;
        EXPECT_EQ(wrong, 0) << id << " p=" << p << ": " << first;
        if (wrong) testsupport::DumpPng(h.Image(), id + "_" + std::to_string(int(p * 100)));
    }
}

std::string Name(const ::testing::TestParamInfo<Pictures::ParamType>& info)
{
    std::string id = std::get<1>(info.param);
    // GoogleTest allows only letters, digits and underscores in these names. The width keeps the
    // two canvases apart, as in turn_right_801.
    for (char& c : id)
        if (c == '-') c = '_';
    return id + "_" + std::to_string(std::get<0>(info.param).w);
}

// The odd canvas puts both centre lines through the middle of a pixel: 801 / 2 = 400.5.
INSTANTIATE_TEST_SUITE_P(AllKinds, Pictures,
                         ::testing::Combine(::testing::Values(gfx::Size{800, 600}, gfx::Size{801, 601}),
                                            ::testing::ValuesIn(AllIds())),
                         Name);

} // namespace
