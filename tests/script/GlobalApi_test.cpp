// The math, keyboard, debug and global functions of the script API, called from scripts.
#include "ScriptFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/graphics/tesUserInputNotifier.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "platform/os/Tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct GlobalApi : ::testing::Test, ScriptFixture
{
    // The tick source is set for the whole process, and the one installed below reads a local
    // variable of its test. Taking it out here keeps later tests from calling it.
    ~GlobalApi() override { platform::os::SetTickSourceForTests({}); }

    // The text the function body returns.
    std::string Text(const std::string& body)
    {
        // A body that does not build gives a marker that no case expects, so the comparison fails
        // and names the body while the other cases still run.
        if (!Build("string Test() { " + body + " }")) return "<not built>";
        return CallText("string Test()");
    }
};

// Answers every request with a fixed text, optionally letting time pass while "the reader types".
struct Reader : hcObserver<tesUserInputNotifier>
{
    // Listens for as long as it lives. A test makes it on the stack, so the requests it sees are
    // those between its construction and the end of its scope.
    explicit Reader(std::string reply) : reply(std::move(reply)) { tesUserInputNotifier::Get()->AddObserver(this); }
    ~Reader() override { tesUserInputNotifier::Get()->RemoveObserver(this); }
    void OnUserInputRequest(UserInputRequest request) override
    {
        requests.push_back(request);
        // Read while the request is being answered, because the flag is expected to be down again
        // by the time the script has its answer.
        openDuringRequest = tesUserInputNotifier::IsRequestOpen();
        if (typing) typing();
        *request.Answer = reply;
    }
    std::string reply;
    std::function<void()> typing;
    std::vector<UserInputRequest> requests;
    bool openDuringRequest = false;
};

// Records the codes in order; hiding the cursor is expected as 1 and showing it again as 0.
struct CursorWatch : hcObserver<tesCursorNotifier>
{
    CursorWatch() { tesCursorNotifier::Get()->AddObserver(this); }
    ~CursorWatch() override { tesCursorNotifier::Get()->RemoveObserver(this); }
    void OnCursorChanged(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST_F(GlobalApi, MathFunctionsFollowTheirRules)
{
    // Some rows fix an edge: with the bounds swapped, clamp(5, 10, 0) gives 10, and rand(0) and
    // rand(1) both give 0. Degrees to radians and back is compared with a tolerance, since the
    // conversion rounds. The dot products are 3 + 8 = 11, 4 + 10 + 18 = 32 and 1 + 2 + 3 + 4 = 10.
    const struct { const char* body; const char* expected; } cases[] = {
        {"return '' + clamp(5, 10, 0) + ' ' + clamp(-3, 0, 10) + ' ' + clamp(15, 0, 10);", "10 0 10"},
        {"return '' + clamp(0.5f, 1.0f, 2.0f) + ' ' + clamp(2.5, 0.0, 1.0);", "1 1"},
        {"return '' + min(3, 4) + ' ' + max(3, 4) + ' ' + min(2.5f, 1.5f) + ' ' + max(2.0, 7.0);", "3 4 1.5 7"},
        {"return '' + rand(0) + ' ' + rand(1) + ' ' + invert(0.25f);", "0 0 0.75"},
        {"float d = deg(rad(90)); return (abs(d - 90) < 0.0001f) ? 'round trip' : 'off ' + d;", "round trip"},
        {"return cross(Vector3(1, 0, 0), Vector3(0, 1, 0)).AsString();", "0,0,1"},
        {"return '' + dot(Vector2(1, 2), Vector2(3, 4)) + ' ' + dot(Vector3(1, 2, 3), Vector3(4, 5, 6)) + ' ' +"
         " dot(Vector4(1, 1, 1, 1), Vector4(1, 2, 3, 4));", "11 32 10"},
        {"return (PI > 3.14159 && PI < 3.1416 && TWOPI == 2 * PI) ? 'pi' : 'wrong';", "pi"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.body), c.expected) << c.body;
}

TEST_F(GlobalApi, RandomNumbersStayInTheirRange)
{
    // glibc's generator reaches 2^31 - 1: every draw must still land within 0..1 and 0..abs(n) - 1.
    EXPECT_EQ(Text("for (int i = 0; i < 10000; ++i) { float f = randf(); if (f < 0 || f > 1) return 'randf ' + f; }"
                   "for (int i = 0; i < 10000; ++i) { int n = rand(-5); if (n < 0 || n > 4) return 'rand ' + n; }"
                   "return 'ok';"),
              "ok");
}

TEST_F(GlobalApi, KeyNamesAndKeyCodes)
{
    // 65 and 48 are the character codes of "A" and "0". 309 and 395 share the name "Menu". A code
    // without a name is printed as a signed number, so 4294967295, with all 32 bits set, comes out
    // as -1.
    const struct { const char* body; const char* expected; } cases[] = {
        {"return KeyName(348) + '|' + KeyName(65) + '|' + KeyName(48) + '|' + KeyName(309) + '|' + KeyName(395);",
         "F9|A|0|Menu|Menu"},
        {"return KeyName(1000) + '|' + KeyName(4294967295) + '|' + KeyName(300) + '|' + KeyName(396);",
         "Undefined (1000)|Undefined (-1)|Start|Command"},
        {"return KeyName(KEY_BACK) + '|' + KeyName(KEY_DELETE) + '|' + KeyName(KEY_NUMPAD_ENTER) + '|' + KeyName(KEY_Z);",
         "Back|Delete|Numpad Enter|Z"},
        {"return '' + int(KEY_SPACE) + ' ' + int(KEY_F1) + ' ' + int(KEY_COMMAND) + ' ' + int(KEY_A);", "32 340 396 65"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.body), c.expected) << c.body;
    // The key events of pages and of the story take a KeyCode.
    EXPECT_TRUE(Build("event Start.OnKeyDown { if (keyCode == KEY_S) Print('s'); }\n"
                      "event Novel.OnKeyUp { Print(KeyName(keyCode)); }\n"));
}

TEST_F(GlobalApi, ColorsFromHueSaturationAndLightness)
{
    // Hue runs from 0 to 1 around the whole circle, so 1.0 / 3 is green. A saturation of 0 gives a
    // grey of the lightness, here 0.3, and a lightness of 0 gives black whatever the hue. In the
    // row with -4 and 2 the hue becomes 0 and the saturation 1, which is pure red.
    const struct { const char* args; const char* expected; } cases[] = {
        {"0, 1, 0.5", "1,0,0,1"},
        {"1, 1, 0.5", "0.5,0.5,0.5,1"},   // a hue of 1 falls in no sextant: the grey
        {"0.5, 0, 0.3", "0.3,0.3,0.3,1"},
        {"0.7, 0.4, 0", "0,0,0,1"},
        {"1.0 / 3, 1, 0.5", "0,1,0,1"},
        {"-4, 2, 0.5", "1,0,0,1"},        // outside 0..1 acts as the nearest bound
        {"nan, 1, 0.5", "1,0,0,1"}, // a NaN hue counts as 0
        {"0, nan, nan", "0,0,0,1"},
    };
    // The arguments are pasted into the script as source text, so the variable nan is declared
    // ahead of them for the rows that name it.
    for (const auto& c : cases)
        EXPECT_EQ(Text(std::string("double nan = sqrt(-1.0); Color c = ColorFromHSL(") + c.args + "); return '' + c.r + ',' + c.g + ',' + c.b + ',' + c.a;"),
                  c.expected)
            << c.args;
}

TEST_F(GlobalApi, UserInputAsksTheReaderWithTheScriptClockStopped)
{
    // Runs before the Reader exists, so no observer is there to write an answer.
    EXPECT_EQ(Text("return '[' + UserInput('Name?') + ']';"), "[]"); // nobody answers

    Reader reader("Alice in Wonderland");
    // Time is a plain variable that moves only when the reader "types", which makes the clock
    // check below exact.
    uint32_t now = 1000;
    platform::os::SetTickSourceForTests([&] { return now; });
    // The reader takes a minute; the script goes on afterwards with the time it had left.
    reader.typing = [&] { now += 60000; };
    ASSERT_TRUE(Build("string Ask() { string a = UserInput('Who?', 'Bob', 5, true); int n = 0;"
                      " for (int i = 0; i < 1000; ++i) n += i; return a + ' ' + n; }"));
    // The clock is checked within a run, so BeginRun comes before the call and EndRun after
    // StopClock has been read.
    host->BeginRun();
    // The answer is cut to its first 5 characters, "Alice"; 499500 is the sum of 0 to 999 and
    // shows that the script went on working after the answer.
    EXPECT_EQ(CallText("string Ask()"), "Alice 499500");
    // The fake time went from 1000 to 61000 during the request, yet the full allowance is left:
    // none of that minute was charged to the script.
    EXPECT_EQ(host->StopClock(), tesAngelScriptEngine::kTimeoutMs);
    host->EndRun();
    // The unanswered request at the start came before the Reader, so just one was recorded.
    ASSERT_EQ(reader.requests.size(), 1u);
    EXPECT_EQ(reader.requests[0].Message, "Who?");
    EXPECT_EQ(reader.requests[0].DefaultText, "Bob");
    EXPECT_EQ(reader.requests[0].MaxLength, 5u);
    EXPECT_EQ(reader.requests[0].AllowEmpty, 1);
    EXPECT_TRUE(reader.openDuringRequest);
    EXPECT_FALSE(tesUserInputNotifier::IsRequestOpen());
    // A length of 0 puts no limit on the answer.
    EXPECT_EQ(Text("return UserInput('Who?', '', 0, false);"), "Alice in Wonderland");
}

TEST_F(GlobalApi, FailuresAreReturnValuesNotCrashes)
{
    // The backslashes of the video path pass through two sets of escapes, C++ and then the script,
    // and arrive as single ones. With a null object the point comes back unchanged. Scene
    // coordinates stay finite: NaN becomes 0, and 1e30 ends at about 2^31, the edge of a signed
    // 32-bit integer.
    const struct { const char* body; const char* expected; } cases[] = {
        {"return (GetObject('') is null && GetObject('Nobody') is null && GetObject(INVALID_INDEX) is null) ? 'null' : 'found';",
         "null"},
        {"return '' + PlaySound('no such sound') + ' ' + PlayBGM('') + ' ' + PlayBGM('nothing', 1, 0, false);", "false false false"},
        {"StopVideo(7); StopAllSounds(); StopBGM(); return '' + PlayVideo(3, 'a.avi') + ' ' + SeekVideo(5, 1.0);", "false false"},
        {"return '' + PlayVideo(0, '..\\\\..\\\\outside.avi') + ' ' + PlayVideo(1, 'missing.avi', 1, false);", "false false"},
        {"return TransformToObjectCoord(null, 10.7, 3.2).AsString();", "10.7,3.2"},
        {"return TransformToSceneCoord(sqrt(-1.0f), 1e30).AsString();", "0,2.14748e+09"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.body), c.expected) << c.body;
}

TEST_F(GlobalApi, HideCursorTellsTheCursorNotifier)
{
    CursorWatch cursor;
    ASSERT_TRUE(Build("void Run() { HideCursor(true); HideCursor(false); }"));
    ASSERT_TRUE(Call("void Run()"));
    EXPECT_EQ(cursor.codes, (std::vector<int>{1, 0}));
}

TEST_F(GlobalApi, MemoryReportAndPurge)
{
    ASSERT_TRUE(Build("void Report() { PrintVideoMemory(); } void Flush() { FlushVideoMemory(); }"));
    // With the cache emptied first, nothing stands between the heading of the assets and the next
    // rule, so the start of the report can be compared as fixed text.
    hcAssetManager::Get()->ClearCache();
    ASSERT_TRUE(Call("void Report()"));
    ASSERT_EQ(messages.size(), 2u);
    const std::string& report = messages[0];
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(report.rfind("0 Memory report\n------------------------------\nTessivo assets in cache:\n"
                           "------------------------------\nAllocated video memory:\n",
                           0),
              0u)
        << report;
    // The figure after the slash is left open; only the zero usage before it is compared.
    EXPECT_NE(report.find("------------------------------\nTotal memory usage: 0/"), std::string::npos) << report;
    EXPECT_EQ(messages[1], "0 ");
    // Emptied so that the list compared below holds the messages of the flush alone.
    messages.clear();
    ASSERT_TRUE(Call("void Flush()"));
    EXPECT_EQ(messages, (std::vector<std::string>{"0 Deleting unused assets"}));
}

} // namespace
