/*
 * Checks decisions the runner takes about its set-up: what its command line means, how many extra
 * threads draw the picture, and where libX11 should keep its compose cache. The functions are
 * called directly, without starting a runner program, and mostly through tables in which a row
 * holds the input and the expected answer. A new rule is best added as a new row, with the values
 * on both sides of its limit.
 */
#include "runner/RenderThreads.h"
#include "runner/StartUp.h"
#include "runner/RunnerOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The arguments begin with the program's name, as in argv, so the parser must skip the first one.
struct ArgumentCase
{
    std::vector<std::string> args;
    bool ok;
};

TEST(RunnerOptions, AcceptsWhatTheEditorAndTheTestsPass)
{
    RunnerOptions options;
    std::string error;
    // The path stands before the flag here and after all options in the next call, so its position
    // must not matter.
    ASSERT_TRUE(ParseRunnerArguments({"Runner", "/tmp/Temp/preview.tsz", "-debug"}, options, error)) << error;
    EXPECT_EQ(options.path, "/tmp/Temp/preview.tsz");
    EXPECT_TRUE(options.debug);
    EXPECT_FALSE(options.headless);

    RunnerOptions headless;
    ASSERT_TRUE(ParseRunnerArguments({"Runner", "--headless", "--choices", "2,1,10", "--transcript", "t.jsonl",
                                      "--shots", "shots", "--max-seconds", "12.5", "novel.tes"},
                                     headless, error))
        << error;
    EXPECT_TRUE(headless.headless);
    // The order of the choices is kept, and "10" is read as one number rather than as two digits.
    EXPECT_EQ(headless.choices, (std::vector<int>{2, 1, 10}));
    EXPECT_EQ(headless.transcript, "t.jsonl");
    EXPECT_EQ(headless.shotsFolder, "shots");
    EXPECT_DOUBLE_EQ(headless.maxSeconds, 12.5);
    EXPECT_EQ(headless.path, "novel.tes");

    RunnerOptions none;
    ASSERT_TRUE(ParseRunnerArguments({"Runner"}, none, error));
    EXPECT_TRUE(none.path.empty());
    // A run without the option still has a limit, one hour, so it can't go on without end.
    EXPECT_DOUBLE_EQ(none.maxSeconds, 3600.0);
}

TEST(RunnerOptions, RefusesWhatItDoesNotUnderstand)
{
    // Choices count from 1, so 0 is refused like a negative number. A sign, a space, a fraction or
    // an empty part between commas is refused as well, and 99999999999 doesn't fit a 32-bit int.
    // The time limit must be above 0 and may be 1000000 but not 1000001. "nan" needs its own row
    // because comparisons with it are false, so a plain test for too small or too large would let
    // it through.
    const ArgumentCase cases[] = {
        {{"Runner", "--choices", "1,a", "x.tes"}, false},
        {{"Runner", "--choices", "0", "x.tes"}, false},
        {{"Runner", "--choices", "-1", "x.tes"}, false},
        {{"Runner", "--choices", "+1", "x.tes"}, false},
        {{"Runner", "--choices", "1,,2", "x.tes"}, false},
        {{"Runner", "--choices", "1,", "x.tes"}, false},
        {{"Runner", "--choices", "", "x.tes"}, false},
        {{"Runner", "--choices", " 1", "x.tes"}, false},
        {{"Runner", "--choices", "1.5", "x.tes"}, false},
        {{"Runner", "--choices", "99999999999", "x.tes"}, false},
        {{"Runner", "--choices"}, false},
        {{"Runner", "--max-seconds", "0", "x.tes"}, false},
        {{"Runner", "--max-seconds", "ten", "x.tes"}, false},
        {{"Runner", "--max-seconds", "nan", "x.tes"}, false},
        // Beyond the frame counter's range: refused rather than overflowing into a run of no frames.
        {{"Runner", "--max-seconds", "1e18", "x.tes"}, false},
        {{"Runner", "--max-seconds", "1000001", "x.tes"}, false},
        {{"Runner", "--max-seconds", "1000000", "x.tes"}, true},
        {{"Runner", "--transcript"}, false},
        {{"Runner", "--bogus", "x.tes"}, false},
        {{"Runner", "a.tes", "b.tes"}, false},
        {{"Runner", "--choices", "3", "x.tes"}, true},
        {{"Runner", "--headless", "x.tes"}, true},
    };
    for (const ArgumentCase& c : cases) {
        // Fresh options for each row, so that a path or choice left by an earlier row can't affect
        // the next.
        RunnerOptions options;
        std::string error;
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        EXPECT_EQ(ParseRunnerArguments(c.args, options, error), c.ok) << joined;
        // A refusal must come with a message for the user; for accepted rows the text is not
        // looked at.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << joined;
        }
    }
}

} // namespace

// One share is 1920x1080, or 2073600 pixels, which the runner's thread draws alone. At 1921x1080
// there are 2074680 and a helper is added; 2560x1440 is about 1.8 shares and still needs one.
// 3840x2160 is four shares and reaches the cap. One core is left to the runner, so two cores allow
// one helper, and one or an unknown count of 0 allows none. An empty or negative canvas also gives
// none.
TEST(SoftwareRenderThreads, ByTheCanvasSizeUpToTheCapAndTheFreeCores)
{
    const struct
    {
        int cpus;
        int width, height;
        int threads;
    } cases[] = {
        {8, 800, 600, 0},    // drawn on the runner's own thread
        {8, 1920, 1080, 0},
        {8, 1921, 1080, 1},  // a little more than one share
        {8, 2560, 1440, 1},
        {8, 3840, 2160, kMaxRenderThreads},
        {8, 16384, 16384, kMaxRenderThreads}, // the cap
        {2, 3840, 2160, 1},  // one core beside the runner's
        {1, 3840, 2160, 0},
        {0, 3840, 2160, 0},
        {8, 0, 0, 0},
        {8, -5, 600, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoftwareRenderThreads(c.cpus, c.width, c.height), c.threads)
            << c.cpus << " cpus, " << c.width << "x" << c.height;
}

TEST(ComposeCache, LibX11IsPointedAtTheUsersCacheOnlyWhereItKeepsNoneOfItsOwn)
{
    const std::string home = std::filesystem::temp_directory_path() / "compose-home";
    const std::string homeWithCache = std::filesystem::temp_directory_path() / "compose-home-cached";
    std::filesystem::create_directories(home);
    // Only this home gets a ".compose-cache" folder; that difference alone decides between the
    // first and the fourth row below.
    std::filesystem::create_directories(std::filesystem::path(homeWithCache) / ".compose-cache");
    // An empty expected folder means that libX11's setting is left as it is. Otherwise the answer
    // is "compose" inside the runner's cache folder, and this holds for an empty home too. A null
    // setting stands for one that isn't set.
    const struct {
        const char* setting;
        std::string home;
        bool root;
        std::string cache;
        std::string folder;
    } cases[] = {
        {nullptr, home, false, "/c/tessivo", "/c/tessivo/compose"},
        {nullptr, "", false, "/c/tessivo", "/c/tessivo/compose"},
        {"/elsewhere", home, false, "/c/tessivo", ""},    // the user's own choice
        {nullptr, homeWithCache, false, "/c/tessivo", ""}, // libX11 caches in ~/.compose-cache already
        {nullptr, home, true, "/c/tessivo", ""},           // libX11 keeps no cache for root
        {nullptr, home, false, "", ""},                    // no cache folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeCacheFolder(c.setting, c.home, c.root, c.cache), c.folder) << c.home << " " << c.root;
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(homeWithCache);
}
