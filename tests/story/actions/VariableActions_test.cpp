#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/script/ASVariant.h"
#include "story/actions/tesActSetVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the markup by plain joining, so callers must pass text that is already escaped, such as
// "&amp;" for the "&" operator. A failed read only leaves this helper, and the calling test goes
// on.
void RunSetVariable(const std::string& op, const std::string& name, const std::string& value)
{
    auto action = ReadAction("<Action type=\"setvar\" op=\"" + op + "\" variable=\"" + name + "\" value=\"" + value + "\"/>");
    ASSERT_NE(action, nullptr);
    action->Execute();
}

} // namespace

TEST(SetVariable, OperatorsWhilePlaying)
{
    struct Case
    {
        const char* start; // null: the variable does not exist yet
        const char* op;
        const char* value;
        const char* expect;
    };
    // Lists are worked out part by part. Adding 1 to "1,2" changes only the first part, giving
    // "2,2", while multiplying by 3 scales both to "3,6". Dividing by zero gives zero, so "8,6,4"
    // / "2,3,0" is 4, 2, 0 and the zero at the end is not printed. Text that is no number counts
    // as 0 in sums, "&" joins the two texts, and the unknown "%" assigns.
    const Case cases[] = {
        {"10", "+", "5", "15"},
        {"1,2", "+", "1", "2,2"},
        {"1,2", "*", "3", "3,6"},
        {"8,6,4", "/", "2,3,0", "4,2"},
        {"8,6", "/", "2,3", "4,2"},
        {"7", "/", "0", "0"},
        {"abc", "+", "1", "1"},
        {"3", "&amp;", "4", "34"},
        {"ab", "&amp;", "cd", "abcd"},
        {"9", "-", "2.5", "6.5"},
        {nullptr, "+", "2", "2"},
        {"x", "=", "hello", "hello"},
        {"x", "%", "7", "7"},
        {"5", "+", "abc", "5"},
    };
    for (const Case& c : cases) {
        // Each row needs a new story. If "v" survived from the row before, the row without a start
        // would add 2 to 6.5 and not give "2".
        FakeStory story(true);
        if (c.start != nullptr) FakeStory::Set("v", c.start);
        RunSetVariable(c.op, "v", c.value);
        EXPECT_EQ(FakeStory::Text("v"), c.expect) << c.start << " " << c.op << " " << c.value;
    }
    FakeStory story(true);
    FakeStory::Set("v", "3");
    RunSetVariable("&amp;", "v", "4");
    // The joined text "34" also reads as a number, so a later sum can go on from 34.
    EXPECT_EQ(story.GetVariable("v", false)->GetNumber(), 34.0f);
}

TEST(SetVariable, DollarNamesAnotherVariableWithoutCreatingIt)
{
    FakeStory story(true);
    FakeStory::Set("other", "42");
    // A "$" followed by the name of an existing variable stands for its value. If there is no such
    // variable, or nothing follows the "$", the text is assigned as it is.
    RunSetVariable("=", "a", "$other");
    RunSetVariable("=", "b", "$nope");
    RunSetVariable("=", "c", "$");
    EXPECT_EQ(FakeStory::Text("a"), "42");
    EXPECT_EQ(FakeStory::Text("b"), "$nope");
    EXPECT_EQ(FakeStory::Text("c"), "$");
    // Looking up a missing reference must not leave an empty variable behind.
    EXPECT_EQ(FakeStory::Text("nope"), "<none>");

    // The reference is read before the playing check, yet outside play nothing is created.
    story.playing = false;
    RunSetVariable("=", "d", "$other");
    EXPECT_EQ(FakeStory::Text("d"), "<none>");
}

TEST(SetSwitch, SetAndToggle)
{
    struct Case
    {
        const char* start;
        const char* markup;
        const char* expect;
    };
    // A missing switch counts as off, and so does "false" in any of the tested spellings, so
    // toggling gives "True". The text "0" counts as on and toggles to "False". Without op and
    // value the action switches on.
    const Case cases[] = {
        {nullptr, "op=\"toggle\"", "True"},
        {"FALSE", "op=\"toggle\"", "True"},
        {"0", "op=\"toggle\"", "False"},
        {"True", "op=\"toggle\"", "False"},
        {"x", "op=\"=\" value=\"false\"", "False"},
        {"x", "op=\"=\" value=\"true\"", "True"},
        {nullptr, "", "True"},
    };
    for (const Case& c : cases) {
        FakeStory story(true);
        if (c.start != nullptr) FakeStory::Set("s", c.start);
        auto action = ReadAction(std::string("<Action type=\"setswitch\" variable=\"s\" ") + c.markup + "/>");
        action->Execute();
        EXPECT_EQ(FakeStory::Text("s"), c.expect) << c.markup;
    }
}

TEST(VariableActions, OutsidePlayNothingChangesButAMissingNameIsStillReported)
{
    FakeStory story(false);
    FakeStory::Set("v", "1");
    RunSetVariable("+", "v", "1");
    RunSetVariable("=", "fresh", "1");
    auto toggle = ReadAction("<Action type=\"setswitch\" op=\"toggle\" variable=\"v\"/>");
    toggle->Execute();
    EXPECT_EQ(FakeStory::Text("v"), "1");
    EXPECT_EQ(FakeStory::Text("fresh"), "<none>");

    LogCapture log;
    // The name is checked before the playing state, so the error appears even though this story is
    // not playing.
    RunSetVariable("=", "", "1");
    auto unnamed = ReadAction("<Action type=\"setswitch\" op=\"toggle\"/>");
    unnamed->Execute();
    EXPECT_EQ(log.Count("Error: Action failed (Set game variable): Variable name is undefined"), 1);
    EXPECT_EQ(log.Count("Error: Action failed (Set switch): Variable name is undefined"), 1);
    // Executing does not mark the action done. Its wait kind is 0.
    EXPECT_FALSE(toggle->IsDone());
    EXPECT_EQ(toggle->GetWaitKind(), 0);
}

TEST(VariableActions, MarkupRoundTrip)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // An unknown operator becomes "=" on reading, so it is not written back. The match is
    // case-sensitive: "Toggle" is not "toggle" and also becomes "=". Attributes come out in a
    // fixed order whatever the order read, and a toggle leaves out its value.
    const Case cases[] = {
        {"<Action type=\"setvar\" op=\"%\" variable=\"v\" value=\"1\"/>",
         "<Action type=\"setvar\" op=\"=\" variable=\"v\" value=\"1\" />"},
        {"<Action type=\"setvar\" value=\"x\" variable=\"v\" op=\"&amp;\"/>",
         "<Action type=\"setvar\" op=\"&amp;\" variable=\"v\" value=\"x\" />"},
        {"<Action type=\"setvar\"/>", "<Action type=\"setvar\" op=\"=\" variable=\"\" value=\"\" />"},
        {"<Action type=\"setswitch\" op=\"toggle\" variable=\"d\" value=\"false\"/>",
         "<Action type=\"setswitch\" op=\"toggle\" variable=\"d\" />"},
        {"<Action type=\"setswitch\" variable=\"d\" value=\"false\"/>",
         "<Action type=\"setswitch\" op=\"=\" variable=\"d\" value=\"false\" />"},
        {"<Action type=\"setswitch\" op=\"Toggle\"/>", "<Action type=\"setswitch\" op=\"=\" variable=\"\" value=\"true\" />"},
    };
    for (const Case& c : cases) {
        auto action = ReadAction(c.in);
        ASSERT_NE(action, nullptr) << c.in;
        EXPECT_EQ(WriteAction(*action), c.out);
        EXPECT_FALSE(action->Load(nullptr));
        EXPECT_FALSE(action->Save(nullptr));
    }
    // A toggle saved without its value reads back with the value on.
    auto toggle = ReadAction("<Action type=\"setswitch\" op=\"toggle\" variable=\"d\" value=\"false\"/>");
    // The value "false" was read and kept although a toggle does not write it. Changing the
    // operator makes it show up in the markup again.
    static_cast<tesActSetSwitch&>(*toggle).m_operator = tesActSetSwitch::Set;
    EXPECT_EQ(WriteAction(*toggle), "<Action type=\"setswitch\" op=\"=\" variable=\"d\" value=\"false\" />");
    auto reread = ReadAction(WriteAction(*ReadAction("<Action type=\"setswitch\" op=\"toggle\" variable=\"d\" value=\"false\"/>")));
    EXPECT_TRUE(static_cast<tesActSetSwitch&>(*reread).m_value);
}

TEST(VariableActions, Summaries)
{
    struct Case
    {
        const char* markup;
        std::string expect;
    };
    const std::string longName(400, 'n');
    // An empty value is shown as "(Nothing)" and a missing name as "...". The value "%s" must come
    // out unchanged, so user text may not be used as a format string.
    const Case cases[] = {
        {"<Action type=\"setvar\" op=\"+\" variable=\"score\" value=\"5\"/>", "Add #LINE[5]#END to #ICON:Variable##LINE[score]#END"},
        {"<Action type=\"setvar\" op=\"=\" variable=\"score\"/>", "Assign #LINE[(Nothing)]#END to #ICON:Variable##LINE[score]#END"},
        {"<Action type=\"setvar\" op=\"-\" value=\"%s\"/>", "Subtract #LINE[%s]#END from variable ..."},
        {"<Action type=\"setvar\" op=\"/\" variable=\"a\" value=\"2\"/>", "Divide #LINE[2]#END from #ICON:Variable##LINE[a]#END"},
        {"<Action type=\"setvar\" op=\"*\" variable=\"a\" value=\"2\"/>", "Multiply #LINE[2]#END to #ICON:Variable##LINE[a]#END"},
        {"<Action type=\"setvar\" op=\"&amp;\" variable=\"a\" value=\"2\"/>", "Append #LINE[2]#END to #ICON:Variable##LINE[a]#END"},
        {"<Action type=\"setswitch\" variable=\"door\"/>", "#ICON:Variable##LINE[door]#END = #LINE[On]#END"},
        {"<Action type=\"setswitch\" value=\"false\"/>", "Switch ... = #LINE[Off]#END"},
        {"<Action type=\"setswitch\" op=\"toggle\" variable=\"door\"/>", "Toggle #ICON:Variable##LINE[door]#END"},
        {"<Action type=\"setswitch\" op=\"toggle\"/>", "Toggle Switch ..."},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAction(c.markup)->GetSummary(), c.expect) << c.markup;

    // A long line is never cut, so a multi-byte character at the old limit stays whole.
    const std::string value = std::string(250, 'v') + "\xC3\xA9\xC3\xA9";
    auto action = ReadAction("<Action type=\"setvar\" op=\"+\" variable=\"" + longName + "\" value=\"" + value + "\"/>");
    // The value has 250 letters and two characters of two bytes each, 254 bytes in all, and the
    // name has 400. Both must appear in full.
    EXPECT_EQ(action->GetSummary(), "Add #LINE[" + value + "]#END to #ICON:Variable##LINE[" + longName + "]#END");
}
