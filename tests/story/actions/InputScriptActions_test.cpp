/*
 * Drives the text input action and the script action from markup to effect: ReadAction builds the
 * action, Execute runs it, and the result is read back from story variables, the cast, the log or
 * the script engine's messages. Answerer plays the user and must exist before the action executes,
 * because the request goes out and is answered within that call. The script tests need an engine
 * in the global holder, which the ScriptHost fixture puts there and takes away again.
 */
#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/core/hcXML.h"
#include "engine/graphics/tesUserInputNotifier.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "platform/os/Tick.h"
#include "story/model/tesStoryManager.h"
#include "script/ScriptApi.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Answers every request with a fixed text and keeps what it was asked.
struct Answerer : hcObserver<tesUserInputNotifier>
{
    // The notifier is shared by the whole program, so the destructor has to unregister; otherwise
    // a later request would reach a destroyed object.
    explicit Answerer(std::string reply) : reply(std::move(reply)) { tesUserInputNotifier::Get()->AddObserver(this); }
    ~Answerer() override { tesUserInputNotifier::Get()->RemoveObserver(this); }
    void OnUserInputRequest(UserInputRequest request) override
    {
        // The request arrives by value, but Answer is a pointer, so the reply written through it
        // reaches the asker. Tests read the question fields of these stored copies and leave
        // Answer alone.
        requests.push_back(request);
        if (request.Answer != nullptr) *request.Answer = reply;
    }
    std::string reply;
    std::vector<UserInputRequest> requests;
};

// Turns the cast into text so that a test can search for a member; the searches rely on id being
// written directly before name.
std::string CastXml(tesStoryManager& story)
{
    hcXML xml("Story");
    xml.AddChild("Cast");
    story.GetCastManager().Save(&xml);
    return xml.ToString();
}

} // namespace

TEST(TextEntry, StoresTheAnswerInAVariableEvenOutsidePlay)
{
    FakeStory story(false);
    Answerer answerer("Ann");
    auto action = ReadAction("<Action type=\"input\" variable=\"hero\" message=\"Name?\" default=\"Bob\" "
                             "allow-empty=\"true\" max-length=\"12\"/>");
    action->Execute();
    EXPECT_EQ(FakeStory::Text("hero"), "Ann");
    // Stops the test here if nothing was asked, since requests[0] of an empty vector is undefined
    // behaviour.
    ASSERT_EQ(answerer.requests.size(), 1u);
    const UserInputRequest& asked = answerer.requests[0];
    EXPECT_EQ(asked.Message, "Name?");
    EXPECT_EQ(asked.DefaultText, "Bob");
    EXPECT_EQ(asked.AllowEmpty, 1);
    EXPECT_EQ(asked.MaxLength, 12u);
    // The answer is stored by now although the action is not done, so IsDone does not tell whether
    // the reply has arrived.
    EXPECT_FALSE(action->IsDone());
}

TEST(TextEntry, UnansweredRequestsStoreNothingAndLongAnswersAreCutByCharacters)
{
    FakeStory story(true);
    FakeStory::Set("hero", "old");
    // No Answerer exists yet, so nobody fills in a reply; the variable then reads as empty text
    // and does not keep "old".
    ReadAction("<Action type=\"input\" variable=\"hero\"/>")->Execute();
    EXPECT_EQ(FakeStory::Text("hero"), "");

    // The reply has four characters in six bytes, as each accented letter takes two. A limit of 3
    // keeps three characters in five bytes; counting bytes would have lost the second accented
    // letter.
    Answerer answerer("\xC3\xA9t\xC3\xA9s");
    ReadAction("<Action type=\"input\" variable=\"hero\" max-length=\"3\"/>")->Execute();
    EXPECT_EQ(FakeStory::Text("hero"), "\xC3\xA9t\xC3\xA9");

    // A request that has no answer to fill is not passed on.
    UserInputRequest request;
    tesUserInputNotifier::RequestInput(request);
    EXPECT_EQ(answerer.requests.size(), 1u);
}

TEST(TextEntry, RenamesACastMemberOrReportsAfterAsking)
{
    // The actions below are not handed this story, so it has to exist before they execute for them
    // to find its cast.
    tesStoryManager story;
    hcXML cast;
    ASSERT_TRUE(cast.Parse("<Cast><Member id=\"a\" name=\"Ann\" gender=\"1\"/><Member id=\"b\" name=\"Bo\"/></Cast>"));
    story.GetCastManager().Load(&cast);
    EXPECT_EQ(story.GetCastManager().GetMemberIds(), (std::vector<std::string>{"a", "b"}));

    Answerer answerer("Zoe");
    LogCapture log;
    ReadAction("<Action type=\"input\" actor=\"b\" output=\"actor\"/>")->Execute();
    EXPECT_NE(CastXml(story).find("<Member id=\"b\" name=\"Zoe\""), std::string::npos) << CastXml(story);

    // An empty answer that may not be empty (nobody answered) keeps the name; one that may be empty is taken.
    answerer.reply.clear();
    // The reply is empty from here on, and without allow-empty the rename is refused.
    ReadAction("<Action type=\"input\" actor=\"b\" output=\"actor\"/>")->Execute();
    EXPECT_NE(CastXml(story).find("<Member id=\"b\" name=\"Zoe\""), std::string::npos) << CastXml(story);
    ReadAction("<Action type=\"input\" actor=\"b\" output=\"actor\" allow-empty=\"true\"/>")->Execute();
    EXPECT_NE(CastXml(story).find("<Member id=\"b\" name=\"\""), std::string::npos) << CastXml(story);
    // A usable reply again, so that the next failure can come from the unknown member alone.
    answerer.reply = "Zoe";

    ReadAction("<Action type=\"input\" actor=\"nobody\" output=\"actor\"/>")->Execute();
    // Three requests for b plus this one: an unknown actor is noticed after the user has answered.
    EXPECT_EQ(answerer.requests.size(), 4u);
    EXPECT_EQ(log.Count("Error: Action failed (Get user input): Unable to rename actor"), 1);

    // Store mode without a name fails before anyone is asked.
    ReadAction("<Action type=\"input\" variable=\"\"/>")->Execute();
    EXPECT_EQ(answerer.requests.size(), 4u);
    EXPECT_EQ(log.Count("Error: Action failed (Get user input): Variable name is undefined"), 1);
}

TEST(TextEntry, MarkupAndSummary)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // A negative length becomes 0 and one too large for a signed 32-bit number becomes 2147483647.
    // The output attribute is written for "actor" but dropped for "store", which is the default.
    const Case cases[] = {
        {"<Action type=\"input\" max-length=\"-5\"/>",
         "<Action type=\"input\" variable=\"\" actor=\"\" message=\"\" default=\"\" allow-empty=\"false\" max-length=\"0\" />"},
        {"<Action type=\"input\" output=\"actor\" actor=\"7\" max-length=\"99999999999\" allow-empty=\"true\"/>",
         "<Action type=\"input\" variable=\"\" actor=\"7\" message=\"\" default=\"\" allow-empty=\"true\" "
         "max-length=\"2147483647\" output=\"actor\" />"},
        {"<Action type=\"input\" output=\"store\" variable=\"v\" message=\"m\" default=\"d\"/>",
         "<Action type=\"input\" variable=\"v\" actor=\"\" message=\"m\" default=\"d\" allow-empty=\"false\" max-length=\"0\" />"},
        {"<Action type=\"script\" string=\"int x = 1;\"/>", "<Action type=\"script\" string=\"int x = 1;\" comment=\"\" />"},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteAction(*ReadAction(c.in)), c.out);

    EXPECT_EQ(ReadAction("<Action type=\"input\" variable=\"hero\" message=\"Name?\"/>")->GetSummary(),
              "Prompt \"#LINE[Name?]#END\" and store reply in#ICON:Variable##LINE[hero]#END");
    // The character reference becomes a line break when the markup is parsed. Without a comment
    // the code itself is the summary; with one, the comment replaces it.
    EXPECT_EQ(ReadAction("<Action type=\"script\" string=\"a();&#10;b();\"/>")->GetSummary(), "a();\nb();");
    EXPECT_EQ(ReadAction("<Action type=\"script\" string=\"a();\" comment=\"Greet\"/>")->GetSummary(), "Greet");
}

namespace {
// A plain C function has no object to count in, so the sum is global and a test must reset it
// before use.
int g_pokes = 0;
void Poke(int times) { g_pokes += times; }

struct ScriptHost : ::testing::Test
{
    // Not deleted by the fixture: SetUp hands it to the holder, and TearDown destroys the holder.
    tesAngelScriptEngine* host = nullptr;
    struct Messages : hcObserver<hcScriptEngine>
    {
        void OnScriptMessage(int, std::string text) override { entries.push_back(text); }
        std::vector<std::string> entries;
    } messages;

    void SetUp() override
    {
        InstallScriptApi();
        host = new tesAngelScriptEngine();
        ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
        host->AddObserver(&messages);
        // AngelScript reports a failed registration with a negative number.
        ASSERT_GE(host->GetLibraryEngine()->RegisterGlobalFunction("void Poke(int)", AngelScript::asFUNCTION(Poke),
                                                                   AngelScript::asCALL_CDECL),
                  0);
    }
    void TearDown() override
    {
        // A test's tick source may refer to one of its local variables, so it is cleared here too
        // in case the test ended early.
        platform::os::SetTickSourceForTests({});
        hcScriptEngineHolder::Destroy();
    }
};
} // namespace

TEST_F(ScriptHost, RunsCodeAndReportsEachFailure)
{
    LogCapture log;
    g_pokes = 0;
    // Poke adds up its arguments, so 2 and then x = 3 give 5.
    ReadAction("<Action type=\"script\" string=\"Poke(2); int x = 3; Poke(x);\"/>")->Execute();
    EXPECT_EQ(g_pokes, 5);
    EXPECT_EQ(log.Count("Action failed"), 0);

    ReadAction("<Action type=\"script\" string=\"int = ;\"/>")->Execute();
    // A compile error yields at least two messages: first the compiler's, naming the ExecuteString
    // section, and last the general one.
    ASSERT_GE(messages.entries.size(), 2u);
    EXPECT_NE(messages.entries.front().find("Script: ExecuteString ("), std::string::npos);
    EXPECT_EQ(messages.entries.back(), "Invalid script statement");
    EXPECT_EQ(log.lines.back(), "Error: Action failed (Run script): Failed to evaluate expression");

    messages.entries.clear();
    // This compiles but fails while running, because v is a null handle; hence the single message.
    ReadAction("<Action type=\"script\" string=\"Variant@ v; v += 1;\"/>")->Execute();
    EXPECT_EQ(messages.entries, (std::vector<std::string>{"Null pointer access"}));
    EXPECT_EQ(log.Count("Error: Action failed (Run script): Failed to evaluate expression"), 2);

    uint32_t now = 0;
    // Each reading of the clock moves it on by 1000, so the endless loop hits its time limit
    // without a real wait. The source refers to now and is cleared before now goes out of scope.
    platform::os::SetTickSourceForTests([&now] { return now += 1000; });
    ReadAction("<Action type=\"script\" string=\"while (true) {}\"/>")->Execute();
    platform::os::SetTickSourceForTests({});
    EXPECT_EQ(log.Count("Script: The script was aborted due to timing out."), 1);
    EXPECT_EQ(log.lines.back(), "Error: Action failed (Run script): Failed to evaluate expression");
}

TEST(ScriptAction, WithoutAnEngineNothingHappens)
{
    // The holder is global, so an engine left by an earlier test has to go first. The code is
    // invalid on purpose: any attempt to evaluate it would show up in the log.
    hcScriptEngineHolder::Destroy();
    LogCapture log;
    ReadAction("<Action type=\"script\" string=\"int = ;\"/>")->Execute();
    EXPECT_TRUE(log.lines.empty());
}
