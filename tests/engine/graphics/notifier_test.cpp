// ResourceLoadErrorNotifier and the notifier singletons.
#include "engine/core/hcDebug.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/graphics/tesUserInputNotifier.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Stores a copy of the report first and then sets handled on the caller's own object. The
// reference is what lets Report() learn that an observer took care of the error.
struct Listener : hcObserver<ResourceLoadErrorNotifier>
{
    bool handle = false;
    std::vector<ResourceLoadError> seen;
    void OnResourceLoadError(ResourceLoadError& e) override
    {
        seen.push_back(e);
        if (handle) e.handled = true;
    }
};

// Keeps error lines alone, so messages of other levels cannot upset the exact count checked at the
// end.
struct LogLines : hcObserver<hcDebug>
{
    std::vector<std::string> lines;
    void OnLogMessage(const std::string& m, int level) override
    {
        if (level == hcDebug::Error) lines.push_back(m);
    }
};

} // namespace

TEST(ResourceLoadErrorNotifier, UnhandledReportsAreLoggedAsTheyAre)
{
    hcDebug::Reopen((std::filesystem::temp_directory_path() / "tessivo-notifier.log").string());
    LogLines log;
    hcDebug::Get()->AddObserver(&log);
    ResourceLoadErrorNotifier* n = ResourceLoadErrorNotifier::Get();
    EXPECT_EQ(n, ResourceLoadErrorNotifier::Get());

    n->Report(4, "Unable to load source 'sky.png'", "Texture named 'sky'");
    // The percent signs must come out unchanged, which would fail if the text were used as a
    // format string. The empty subject must leave no ": " in front.
    n->Report(4, "100% %s broken", "");
    Listener listener;
    listener.handle = true;
    n->AddObserver(&listener);
    n->Report(4, "handled", "Image named 'x'");
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].code, 4);
    EXPECT_EQ(listener.seen[0].subject, "Image named 'x'");
    listener.handle = false;
    n->Report(4, "not handled", "");
    n->RemoveObserver(&listener);

    // Four reports were made, and the handled one is missing from the log, which leaves three
    // lines.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "Texture named 'sky': Unable to load source 'sky.png'");
    EXPECT_EQ(log.lines[1], "100% %s broken");
    EXPECT_EQ(log.lines[2], "not handled");
    hcDebug::Get()->RemoveObserver(&log);
    ResourceLoadErrorNotifier::Destroy();
    // The second call finds no instance and must do nothing.
    ResourceLoadErrorNotifier::Destroy();
    hcDebug::Destroy();
}

TEST(Notifiers, SingletonsAreCreatedOnceAndDestroyedCleanly)
{
    EXPECT_EQ(hcVideoNotifier::Get(), hcVideoNotifier::Get());
    EXPECT_EQ(tesCursorNotifier::Get(), tesCursorNotifier::Get());
    EXPECT_EQ(tesUserInputNotifier::Get(), tesUserInputNotifier::Get());
    hcVideoNotifier::Destroy();
    tesCursorNotifier::Destroy();
    tesUserInputNotifier::Destroy();
    tesUserInputNotifier::Destroy();
}
