// The branch: its markup with conditions and both events, its summary, its evaluation of every child
// condition, and which event it performs while the story plays.
#include "ActionFixtures.h"
#include "support/FakeEventHost.h"
#include "support/LogCapture.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropCondition.h"
#include "engine/core/hcXML.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActConditional.h"
#include "story/actions/tesActionList.h"
#include "story/model/ConditionRegistry.h"

#include <gtest/gtest.h>

namespace {

// A condition kind that counts its tests and answers as told.
struct Probe : tesCondition
{
    // Shared by all probes because the instances are made while markup is read, out of the test's
    // reach. The test sets it to 0 before Execute, so a count belongs to one run.
    static int evaluations;
    std::string GetTypeName() const override { return "probe"; }
    std::string GetDisplayName() const override { return "Probe"; }
    std::string GetSummary() const override { return "probe"; }
    bool EvaluateSelf() const override
    {
        ++evaluations;
        return answer;
    }
    void CopyTo(tesCondition*) const override {}
    bool Load(hcXML* xml) override
    {
        // A probe without the attribute answers false, which the cases below rely on. The base
        // class still reads its own part from the same element.
        answer = xml->GetBool("answer");
        return tesCondition::Load(xml);
    }
    bool answer = false;
};
int Probe::evaluations = 0;

// Returns null when the markup gives another kind of action. The cast comes before release(), so
// on a mismatch the first pointer still owns the object and deletes it; after release() the new
// pointer is the single owner.
std::unique_ptr<tesActConditional> ReadBranch(const std::string& markup)
{
    auto action = ReadAction(markup);
    auto* branch = dynamic_cast<tesActConditional*>(action.get());
    if (branch == nullptr) return nullptr;
    action.release();
    return std::unique_ptr<tesActConditional>(branch);
}

// The greater-than sign is written as an XML entity inside the attribute. The summary later spells
// the operator out in words.
const char* const kCompareScore =
    "<Condition type=\"mem\" op=\"&gt;=\" variable=\"score\" value=\"10\"/>";

} // namespace

TEST(Branch, AnEmptyBranchLoadsAndWritesBothEventsDoingNothing)
{
    auto branch = ReadBranch("<Action type=\"if\"/>");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(WriteAction(*branch),
              "<Action type=\"if\">\n\t<Event action=\"nothing\" />\n\t<Else action=\"nothing\" />\n</Action>");
    EXPECT_EQ(branch->GetSummary(),
              "(No condition set)\nTrue -> #LINE[Do nothing]#END\nFalse -> #LINE[Do nothing]#END");
    EXPECT_EQ(branch->GetWaitKind(), 0);
    EXPECT_FALSE(branch->IsAllowedOnScreens());
    EXPECT_EQ(ActionRegistry::Get()->GetInfo("if").name, branch->GetDisplayName());
}

TEST(Branch, ConditionsAndEventsRoundTripAndSummarise)
{
    const std::string markup = std::string("<Action type=\"if\">") + kCompareScore +
                               "<Condition type=\"mem\" op=\"def\" variable=\"met\" value=\"\"/>"
                               "<Condition type=\"mem\" op=\"==\" variable=\"name\" value=\"Ann\"/>"
                               "<Event action=\"label\" label=\"win\"/><Else action=\"thread\" thread=\"t1\"/>"
                               "</Action>";
    auto branch = ReadBranch(markup);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetCondition().GetChildren().size(), 3u);
    // Three conditions were read, yet the summary spells out just the first and marks the others
    // with " ...".
    EXPECT_EQ(branch->GetSummary(), "If $score is greater than or equal to 10 ...\n"
                                    "True -> Go to label #ICON:label##LINE[win]#END\n"
                                    "False -> Play thread #ICON:Thread##LINE[t1]#END");
    const std::string written = WriteAction(*branch);
    EXPECT_LT(written.find("<Condition"), written.find("<Event"));
    EXPECT_LT(written.find("<Event"), written.find("<Else"));
    auto again = ReadBranch(written);
    ASSERT_NE(again, nullptr);
    // Writing what was read back must give the same text, so loading and saving a page repeatedly
    // doesn't make it drift.
    EXPECT_EQ(WriteAction(*again), written);

    auto single = ReadBranch(std::string("<Action type=\"if\">") + kCompareScore + "</Action>");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetSummary().substr(0, single->GetSummary().find('\n') + 1),
              "If $score is greater than or equal to 10\n");
}

TEST(Branch, EveryConditionIsEvaluatedAndTheMatchingEventRunsOnlyDuringPlay)
{
    // The kind must be registered before the markup below is read, because the type name is what
    // turns each element into a Probe.
    ConditionRegistry::Get()->Register("probe", [] { return static_cast<tesCondition*>(new Probe()); }, true);
    testsupport::FakeEventHost host;
    struct Case
    {
        const char* conditions;
        int evaluations;
        const char* move;
    };
    // The conditions are joined by "and", without stopping early: in the third row the first probe
    // is false, the second is still tested, so the count is 2 and the else event runs. With no
    // conditions nothing is tested and the result is false.
    const Case cases[] = {
        {"", 0, "label:no"},
        {"<Condition type=\"probe\" answer=\"true\"/>", 1, "label:yes"},
        {"<Condition type=\"probe\"/><Condition type=\"probe\" answer=\"true\"/>", 2, "label:no"},
        {"<Condition type=\"probe\" answer=\"true\"/><Condition type=\"probe\"/>"
         "<Condition type=\"probe\" answer=\"true\"/>", 3, "label:no"},
        {"<Condition type=\"probe\" answer=\"true\"/><Condition type=\"probe\" answer=\"true\"/>", 2, "label:yes"},
    };
    for (const Case& c : cases) {
        auto branch = ReadBranch(std::string("<Action type=\"if\">") + c.conditions +
                                 "<Event action=\"label\" label=\"yes\"/><Else action=\"label\" label=\"no\"/>"
                                 "</Action>");
        ASSERT_NE(branch, nullptr) << c.conditions;
        host.performed.clear();
        host.playing = true;
        Probe::evaluations = 0;
        branch->Execute();
        EXPECT_EQ(Probe::evaluations, c.evaluations) << c.conditions;
        EXPECT_EQ(host.performed, std::vector<std::string>{c.move}) << c.conditions;
        EXPECT_FALSE(branch->IsDone());

        // Same branch, same answers, but the host isn't playing: Execute must then make no move,
        // whichever side matches.
        host.playing = false;
        host.performed.clear();
        branch->Execute();
        EXPECT_TRUE(host.performed.empty());
    }
}

TEST(Branch, AnEventThatDeletesTheBranchIsItsLastStep)
{
    // Changing the page reloads the page's list, which deletes the branch that asked for it.
    testsupport::FakeEventHost host;
    host.playing = true;
    host.pages = {{42, "One, Two"}};
    for (const char* event : {"<Event action=\"goto\" page-uid=\"42\"/>", "<Event action=\"goto\" page-uid=\"2\"/>",
                              "<Event action=\"exit\"/>", "<Event action=\"load\"/>"}) {
        // The same event on both sides, in a list the host deletes when the move is made.
        auto list = std::make_unique<tesActionList>();
        hcXML markup;
        // The replace call overwrites the word Event after the opening bracket, which gives the
        // same attributes on an Else element. With no condition the else side is the one that
        // runs.
        ASSERT_TRUE(markup.Parse(std::string("<Page><Action type=\"if\">") + event +
                                 std::string(event).replace(1, 5, "Else") + "</Action></Page>"));
        ASSERT_TRUE(list->Read(&markup));
        ASSERT_EQ(list->GetCount(), 1u);
        host.performed.clear();
        // Destroys the list, and the branch in it, while Execute is still on the call stack. From
        // then on the branch may not touch its own members.
        host.afterMove = [&list] { list.reset(); };
        list->GetAt(0)->Execute();
        // The hook holds a reference to this iteration's list, so it is cleared before that
        // variable goes out of scope.
        host.afterMove = nullptr;
        EXPECT_EQ(list, nullptr) << event;
        EXPECT_FALSE(host.performed.empty()) << event;
    }
}

TEST(Branch, ScreensRefuseItAndTooDeepConditionsDropIt)
{
    tesActionList screen;
    screen.SetScreenList(true);
    auto branch = std::make_unique<tesActConditional>();
    // A refused append must leave ownership with the caller: the unique_ptr still deletes the
    // branch at the end of the test.
    EXPECT_EQ(screen.Append(branch.get()), -1);

    std::string deep = "<Page><Action type=\"if\">";
    // A hundred levels exceed the limit of 64 named in the log message. The label after the branch
    // shows that reading goes on with the next action.
    for (int i = 0; i < 100; ++i) deep += "<Condition type=\"null\">";
    for (int i = 0; i < 100; ++i) deep += "</Condition>";
    deep += "</Action><Action type=\"label\" name=\"after\"/></Page>";
    hcXML xml;
    ASSERT_TRUE(xml.Parse(deep));
    LogCapture log;
    tesActionList list;
    ASSERT_TRUE(list.Read(&xml));
    // The whole branch is dropped rather than kept with its conditions cut off at the limit, which
    // could change its outcome.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0)->GetTypeName(), "label");
    EXPECT_EQ(log.Count("Conditions nested deeper than 64 levels are not loaded"), 1);
}

TEST(Branch, RowsAndDependencies)
{
    auto branch = ReadBranch("<Action type=\"if\"><Event action=\"sound\" audio=\"yay\"/>"
                             "<Else action=\"sound\" audio=\"boo\"/></Action>");
    ASSERT_NE(branch, nullptr);
    hcPropertySet set;
    branch->FillPropertySet(&set);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < set.GetCount(); ++i) names.push_back(set.GetAt(i)->GetName());
    // Row order is part of the check: each side has a heading followed by the rows of its event,
    // and a sound event brings an audio asset and a volume.
    EXPECT_EQ(names, (std::vector<std::string>{"[Action] Branch", "Condition", "When true", "Event", "Audio asset",
                                               "Volume", "When false", "Event", "Audio asset", "Volume"}));
    auto* condition = dynamic_cast<tesPropCondition*>(set.GetAt(1));
    ASSERT_NE(condition, nullptr);
    // Compares addresses, so the row must refer to the branch's own condition and not to a copy of
    // it.
    EXPECT_EQ(condition->GetCondition(), &branch->GetCondition());

    hcAssetDependencySet assets;
    branch->CollectDependencies(assets);
    EXPECT_EQ(assets.GetAssets().size(), 2u);
    EXPECT_EQ(assets.GetAssets().count("Audio.yay"), 1u);
}
