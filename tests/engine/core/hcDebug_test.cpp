/*
 * Drives the logging singleton through its file and its observers. Reopen points the log at a
 * file, the Log helpers and Write add entries, and the tests then compare the file's text with the
 * entries a Console collected. Two orders matter: a Console is registered after Reopen, because
 * reopening drops the observers, and the file is read only after Destroy. TearDown calls Destroy
 * once more, so several tests also depend on a second Destroy doing no harm.
 */
#include "engine/core/hcDebug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
std::string ReadFile(const std::string& path)
{
    // Opened in text mode, so line ends compare as \n on Windows too. A file that cannot be opened
    // also gives an empty string.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The vector has no lock of its own. The test with several threads therefore depends on the log
// announcing one entry at a time.
struct Console : hcObserver<hcDebug>
{
    void OnLogMessage(const std::string& message, int level) override { entries.emplace_back(message, level); }
    std::vector<std::pair<std::string, int>> entries;
};

struct DebugTest : ::testing::Test
{
    std::string dir = ::testing::TempDir();
    // ctest runs each test in its own process at the same time: one file per test.
    std::string path = dir + "/tessivo_log_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    // Runs after the test body, also when an ASSERT left it early, so the next Reopen does not
    // meet a log from this test.
    void TearDown() override { hcDebug::Destroy(); }
};
} // namespace

TEST_F(DebugTest, PrefixesByLevelAndObserversGetBareText)
{
    hcDebug::Reopen(path);
    Console console;
    hcDebug::Get()->AddObserver(&console);
    // The five helpers carry the levels 0 to 4 in the order information, warning, error, notice,
    // detail. Only levels 1 and 2 get a prefix, and only in the file; observers receive the text
    // without it.
    LogInfo(hcDebug::Get(), "info %d", 0);
    LogWarning(hcDebug::Get(), "Failed to reset D3D device");
    LogError(hcDebug::Get(), "bad %s", "thing");
    LogNotice(hcDebug::Get(), "New project created");
    LogDetail(hcDebug::Get(), "Loading assets from %s", "x");
    // The last argument decides whether observers are told: "silent" is expected in the file but
    // missing from the expected list.
    hcDebug::Get()->Write("silent", 0, false);
    // Null text leaves nothing in the file, not even a prefix, yet observers are told with an
    // empty string and the level.
    hcDebug::Get()->Write(nullptr, 1, true);
    hcDebug::Destroy();

    EXPECT_EQ(ReadFile(path), "info 0\n[Warning] Failed to reset D3D device\n[Error] bad thing\n"
                              "New project created\nLoading assets from x\nsilent\n");
    const std::vector<std::pair<std::string, int>> expected = {
        {"info 0", 0}, {"Failed to reset D3D device", 1}, {"bad thing", 2}, {"New project created", 3},
        {"Loading assets from x", 4}, {"", 1}};
    EXPECT_EQ(console.entries, expected);
}

TEST_F(DebugTest, LongEntriesAreCutToTheBuffer)
{
    hcDebug::Reopen(path);
    const std::string longText(3000, 'x');
    LogInfo(hcDebug::Get(), "%s", longText.c_str());
    // Of 3000 characters 1023 remain, one short of 1024, which leaves room for a terminating null.
    EXPECT_EQ(hcDebug::Get()->GetLastMessage().size(), 1023u);
}

TEST_F(DebugTest, ReopenTruncatesAndDropsObservers)
{
    {
        // The inner scope closes this stream, so the old content is on disk before Reopen has to
        // truncate it.
        std::ofstream old(path);
        old << "old content\n";
    }
    hcDebug::Reopen(path);
    Console console;
    hcDebug::Get()->AddObserver(&console);
    const std::string other = path + ".other";
    hcDebug::Reopen(other);
    LogInfo(hcDebug::Get(), "after");
    EXPECT_TRUE(console.entries.empty());
    hcDebug::Destroy();
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(ReadFile(other), "after\n");
}

TEST_F(DebugTest, UnopenableFileStillAnnounces)
{
    // The folders in this path do not exist, so opening fails. The log object must still exist and
    // serve observers.
    hcDebug::Reopen(dir + "/no/such/folder/log.txt");
    Console console;
    hcDebug::Get()->AddObserver(&console);
    LogError(hcDebug::Get(), "still here");
    EXPECT_FALSE(hcDebug::Get()->IsFileOpen());
    ASSERT_EQ(console.entries.size(), 1u);
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "still here");
}

TEST_F(DebugTest, ClearEntryReachesObserversOnly)
{
    hcDebug::Reopen(path);
    Console console;
    hcDebug::Get()->AddObserver(&console);
    LogInfo(hcDebug::Get(), "before");
    // Level 5 drops its text, given or null: observers get an empty string, the file gets no line,
    // and the last message stays "before".
    hcDebug::Get()->Write("ignored text", 5, true);
    hcDebug::Get()->Write(nullptr, 5, true);
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "before");
    hcDebug::Destroy();
    EXPECT_EQ(ReadFile(path), "before\n");
    const std::vector<std::pair<std::string, int>> expected = {{"before", 0}, {"", 5}, {"", 5}};
    EXPECT_EQ(console.entries, expected);
}

TEST_F(DebugTest, EntriesFromSeveralThreadsAreWrittenWholeAndAnnouncedOnce)
{
    hcDebug::Reopen(path);
    Console console;
    hcDebug::Get()->AddObserver(&console);
    constexpr int kThreads = 4, kEntries = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEntries; ++i) LogWarning(hcDebug::Get(), "thread %d entry %d", t, i);
        });
    // All threads must be joined before Destroy, because they fetch the log through Get for each
    // entry.
    for (std::thread& thread : threads) thread.join();
    hcDebug::Destroy();

    ASSERT_EQ(console.entries.size(), size_t(kThreads * kEntries));
    // Every line of the file is one whole entry, and each thread's entries keep their order.
    std::istringstream lines(ReadFile(path));
    std::vector<int> next(kThreads, 0);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int t = -1, i = -1;
        // Two converted fields mean that the prefix and both numbers stood in their places, which
        // a line torn by another thread would break.
        ASSERT_EQ(std::sscanf(line.c_str(), "[Warning] thread %d entry %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        // next[t] is the entry number due from thread t. Lines of different threads may mix
        // freely, but each thread's own must count 0, 1, 2 and so on.
        EXPECT_EQ(i, next[t]++) << line;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kEntries);
}
