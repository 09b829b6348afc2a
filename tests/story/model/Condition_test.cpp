// Condition trees: the variable comparison against the game memory, evaluation of groups, the "Condition"
// elements, cloning, the inspector rows and the summary line.
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/script/ASVariant.h"
#include "story/model/ConditionRegistry.h"
#include "story/model/tesCondition.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Builds condition nodes, evaluates them against the project's game memory and takes them through
// saving, loading, cloning and the inspector. A test puts variables into the memory, makes a
// comparison node from a variable name, an operator text and a value, and then checks the node's
// answer or its written form. The memory is shared by the whole process, so the fixture resets it
// before and after each test and drops the registry of kinds at the end. Where only the way a
// group combines its children matters, a stub with a fixed result and a call counter takes the
// place of a real comparison.
class ConditionTest : public ::testing::Test
{
protected:
    void SetUp() override { Memory()->Reset(); }
    void TearDown() override
    {
        Memory()->Reset();
        ConditionRegistry::Destroy();
    }

    static tesGameMemoryManager* Memory() { return tesProjectManager::Get()->GetGameMemory(); }
    // Passing true makes GetVariable create the variable when it does not exist yet; with false it
    // answers null for such a name.
    static void SetText(const std::string& name, const std::string& text)
    {
        Memory()->GetVariable(name, true)->SetString(text);
    }

    // The operator goes through ParseOperator, so a text it does not know, such as "GT", gives a
    // node with the Undefined operator and no failure. The caller owns the node and has to release
    // it when handing it to a parent.
    static std::unique_ptr<tesGameMemoryCondition> Compare(const std::string& variable, const std::string& op,
                                                           const std::string& value)
    {
        auto node = std::make_unique<tesGameMemoryCondition>();
        node->SetVariable(variable);
        node->SetOperator(tesGameMemoryCondition::ParseOperator(op));
        node->SetValue(value);
        return node;
    }
};

// A node whose own test is fixed and which counts how often it was evaluated.
struct FixedCondition : tesNullCondition
{
    bool result = false;
    // Mutable because EvaluateSelf is const. The comma expression counts the call first and then
    // yields the fixed result.
    mutable int calls = 0;
    bool EvaluateSelf() const override { return ++calls, result; }
};

} // namespace

TEST_F(ConditionTest, ComparisonsFollowTheVariableAndTheOperator)
{
    SetText("ten", "10");
    SetText("one", "1");
    SetText("zero", "0");
    Memory()->GetVariable("off", true)->SetBool(false);
    SetText("limit", "5");
    // NaN fails "<" as well as ">=", yet passes the truth test, so one ordering operator cannot be
    // replaced by the negation of the other.
    Memory()->GetVariable("nan", true)->SetNumber(std::nanf(""));

    struct Case
    {
        const char* variable;
        const char* op;
        const char* value;
        bool expected;
    };
    // Equality works on the text: "10" and "10.0" differ, while ">=" compares numbers and holds
    // for 10 and 10.0. A value that is no number counts as 0 when ordering, so 1 > "abc" holds. A
    // value starting with "$" is taken from another variable: "$limit" stands for 5, so 10 > 5. A
    // missing variable on either side makes the comparison false, even for "!=", and a node
    // without a variable name fails "!def" too.
    const Case cases[] = {
        {"", "!def", "", false},
        {"ten", "==", "10.0", false},
        {"ten", "==", "10", true},
        {"ten", "!=", "10.0", true},
        {"ten", ">=", "10.0", true},
        {"one", ">", "abc", true},
        {"zero", "1", "", true},
        {"off", "1", "", false},
        {"off", "0", "", true},
        {"ten", "(undefined)", "", false},
        {"ten", "GT", "1", false},
        {"missing", "!def", "", true},
        {"missing", "def", "", false},
        {"ten", "def", "", true},
        {"missing", "!=", "x", false},
        {"ten", ">", "$limit", true},
        {"ten", "<=", "$limit", false},
        {"ten", "==", "$missing", false},
        {"limit", "!=", "$ten", true},
        {"ten", "==", "$", false},
        {"nan", "<", "1", false},
        {"nan", ">=", "1", false},
        {"nan", "1", "", true},
    };
    for (const Case& c : cases) {
        auto node = Compare(c.variable, c.op, c.value);
        EXPECT_EQ(node->Evaluate(), c.expected) << c.variable << " " << c.op << " " << c.value;
    }
    // Evaluation must look names up without creating them; otherwise testing "missing" once would
    // make it defined for the next test of it.
    EXPECT_EQ(Memory()->GetVariable("missing", false), nullptr);
    EXPECT_EQ(Memory()->GetVariable("", false), nullptr);
}

TEST_F(ConditionTest, OperatorTextsAreExactAndUnknownCodesAreUndefined)
{
    EXPECT_EQ(tesGameMemoryCondition::ParseOperator(">="), tesGameMemoryCondition::GreaterOrEqual);
    // Matching is exact: neither a different case nor a leading blank is forgiven, and both end up
    // as Undefined.
    EXPECT_EQ(tesGameMemoryCondition::ParseOperator("DEF"), tesGameMemoryCondition::Undefined);
    EXPECT_EQ(tesGameMemoryCondition::ParseOperator(" =="), tesGameMemoryCondition::Undefined);
    // Code 9 is the last one with a symbol of its own. Codes beyond either end, 10 and -1 here,
    // get the "(undefined)" text and no access outside the table.
    EXPECT_EQ(tesGameMemoryCondition::OperatorSymbol(9), "!def");
    EXPECT_EQ(tesGameMemoryCondition::OperatorSymbol(10), "(undefined)");
    EXPECT_EQ(tesGameMemoryCondition::OperatorPhrase(-1), "(undefined)");
    EXPECT_EQ(tesGameMemoryCondition::OperatorPhrase(2), "is greather than");
}

TEST_F(ConditionTest, SummariesNameTheVariableAndShowTheValueOnlyForComparisons)
{
    EXPECT_EQ(Compare("score", ">", "10")->GetSummary(), "$score is greather than 10");
    // A truth test takes no operand, so the stored value stays out of the summary.
    EXPECT_EQ(Compare("flag", "1", "ignored")->GetSummary(), "$flag is true");
    // An equality test shows its value even when that is empty, which leaves the blank at the end
    // of the text.
    EXPECT_EQ(Compare("", "==", "")->GetSummary(), "(Undefined) is equal to ");
    EXPECT_EQ(Compare("x", "what", "")->GetSummary(), "$x (undefined)");
    EXPECT_FALSE(Compare("", "==", "")->IsValid());
    EXPECT_EQ(tesNullCondition().GetSummary(), "Null");
}

TEST_F(ConditionTest, GroupsHoldWhenTheirOwnTestOrAllChildrenHoldAndEvaluateEveryChild)
{
    tesNullCondition root;
    // Without children a null node is false: its own test fails, and an empty list does not count
    // as all children holding.
    EXPECT_FALSE(root.Evaluate());

    // The nodes are allocated bare because the root takes them over when they are added; only a
    // node removed without deletion has to be freed here.
    auto* first = new FixedCondition();
    auto* second = new FixedCondition();
    second->result = true;
    root.AddCondition(first);
    root.AddCondition(second);
    // A null child is ignored, so the count stays at two.
    root.AddCondition(nullptr);
    EXPECT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(first->GetParent(), &root);
    EXPECT_FALSE(root.Evaluate());
    // The first child already fails, yet the second was still called: a group does not stop at the
    // first false child.
    EXPECT_EQ(second->calls, 1);
    first->result = true;
    EXPECT_TRUE(root.Evaluate());

    SetText("score", "3");
    // With score at 3 the node's own test holds and outweighs the failing child. Once the value is
    // 4 the own test fails, the child decides, and the result is false.
    auto own = Compare("score", "==", "3");
    auto* failing = new FixedCondition();
    own->AddCondition(failing);
    EXPECT_TRUE(own->Evaluate());
    own->SetValue("4");
    EXPECT_FALSE(own->Evaluate());

    // The result tells whether the node was deleted, not whether it was found: this call detaches
    // the node and still answers false. The second call no longer finds it among the children and
    // so must leave it alive for the delete below.
    EXPECT_FALSE(root.RemoveCondition(first, false));
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_FALSE(root.RemoveCondition(first, true));
    delete first;
    EXPECT_TRUE(root.RemoveCondition(second, true));
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(ConditionTest, ChildrenRoundTripAsConditionElementsAndUnknownKindsAreSkipped)
{
    tesNullCondition root;
    // Releasing the pointers passes the nodes to the tree: the inner one belongs to the
    // comparison, the comparison to the root.
    auto* compare = Compare("score", ">=", "$limit").release();
    compare->AddCondition(Compare("a", "(undefined)", "").release());
    root.AddCondition(compare);
    root.AddCondition(new tesNullCondition());

    hcXML xml("Branch");
    ASSERT_TRUE(root.Save(&xml));
    const std::string saved = xml.ChildrenToString();
    EXPECT_NE(saved.find(R"(<Condition type="mem" op=">=" variable="score" value="$limit">)"), std::string::npos)
        << saved;
    // The raw string needs its own delimiter, since the text contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    EXPECT_NE(saved.find(R"x(<Condition type="mem" op="(undefined)" variable="a" value="" />)x"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(R"(<Condition type="null" />)"), std::string::npos) << saved;
    // The root writes only its children into the holder's element and puts no type of its own on
    // it.
    EXPECT_EQ(saved.find("Branch type"), std::string::npos);

    hcXML input;
    // Of the three children one survives. The "xyz" element is dropped together with the valid
    // comparison inside it, and the element without a type is dropped as well.
    ASSERT_TRUE(input.Parse(R"(<Branch><Condition type="xyz"><Condition type="mem" op="1" variable="q"/></Condition>)"
                            R"(<Condition type="mem" op="!def" variable="v"/><Condition/></Branch>)"));
    tesNullCondition loaded;
    // This child must be gone after loading, because Load replaces the children and does not add
    // to them.
    loaded.AddCondition(new tesNullCondition());
    ASSERT_TRUE(loaded.Load(&input));
    ASSERT_EQ(loaded.GetChildren().size(), 1u);
    auto* only = dynamic_cast<tesGameMemoryCondition*>(loaded.GetChildren()[0]);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->GetOperator(), tesGameMemoryCondition::NotDefined);
    EXPECT_EQ(only->GetVariable(), "v");
    // The variable "v" is not in the memory, so the "!def" child holds, and with it the group.
    EXPECT_TRUE(loaded.Evaluate());

    hcXML again;
    ASSERT_TRUE(again.Parse(xml.ToString()));
    tesNullCondition reread;
    ASSERT_TRUE(reread.Load(&again));
    hcXML resaved("Branch");
    reread.Save(&resaved);
    EXPECT_EQ(resaved.ChildrenToString(), saved);
    // The Undefined operator has to survive the file as "(undefined)", so that a broken test stays
    // false and does not turn into some valid comparison.
    auto* undefined = dynamic_cast<tesGameMemoryCondition*>(reread.GetChildren()[0]->GetChildren()[0]);
    ASSERT_NE(undefined, nullptr);
    EXPECT_EQ(undefined->GetOperator(), tesGameMemoryCondition::Undefined);
    EXPECT_FALSE(undefined->Evaluate());
}

TEST_F(ConditionTest, NestingDeeperThanTheLimitFailsTheLoadWithALogLineInsteadOfOverflowing)
{
    auto nested = [](int levels) {
        std::string text = "<Branch>";
        for (int i = 0; i < levels; ++i) text += "<Condition type=\"null\">";
        for (int i = 0; i < levels; ++i) text += "</Condition>";
        return text + "</Branch>";
    };
    // One level above the limit is the smallest refused depth; 5000 levels show that the depth is
    // bounded by the check and not by the stack.
    for (const int levels : {tesCondition::MaxDepth + 1, 5000}) {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(nested(levels)));
        tesNullCondition root;
        EXPECT_FALSE(root.Load(&xml)) << levels;
        EXPECT_EQ(xml.GetTag(), "Branch") << "the cursor is back on the holder's element";
        EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "Conditions nested deeper than 64 levels are not loaded");
    }

    hcXML xml;
    ASSERT_TRUE(xml.Parse(nested(tesCondition::MaxDepth)));
    tesNullCondition root;
    ASSERT_TRUE(root.Load(&xml));
    int depth = 0;
    // Follows the first children down and counts steps, so the root itself is not counted and the
    // deepest accepted tree gives exactly MaxDepth.
    for (const tesCondition* node = &root; !node->GetChildren().empty(); node = node->GetChildren()[0]) ++depth;
    EXPECT_EQ(depth, tesCondition::MaxDepth);
    // The innermost null node has no children and is false, which carries up through each level.
    EXPECT_FALSE(root.Evaluate());
}

TEST_F(ConditionTest, ClonesCopySettingsAndChildren)
{
    tesNullCondition root;
    auto* compare = Compare("score", "<", "7").release();
    compare->AddCondition(Compare("inner", "def", "").release());
    root.AddCondition(compare);

    std::unique_ptr<tesCondition> clone(root.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTypeName(), "null");
    ASSERT_EQ(clone->GetChildren().size(), 1u);
    auto* copied = dynamic_cast<tesGameMemoryCondition*>(clone->GetChildren()[0]);
    ASSERT_NE(copied, nullptr);
    // The copy must be a node of its own, with the cloned root as parent and not the original one.
    EXPECT_NE(copied, compare);
    EXPECT_EQ(copied->GetParent(), clone.get());
    EXPECT_EQ(copied->GetSummary(), "$score is less than 7");
    ASSERT_EQ(copied->GetChildren().size(), 1u);
    EXPECT_EQ(copied->GetChildren()[0]->GetSummary(), "$inner is defined");

    tesGameMemoryCondition copyConstructed(*compare);
    EXPECT_EQ(copyConstructed.GetChildren().size(), 1u);
    // The copy constructor duplicates the children too; a shared child would have two owners.
    EXPECT_NE(copyConstructed.GetChildren()[0], compare->GetChildren()[0]);
}

TEST_F(ConditionTest, RegistryCreatesTheTwoKindsInOrder)
{
    const auto& keys = ConditionRegistry::Get()->GetKeys();
    ASSERT_EQ(keys.size(), 2u);
    // The order is that of registration and not alphabetical, since "null" comes before "mem".
    EXPECT_EQ(keys[0], "null");
    EXPECT_EQ(keys[1], "mem");
    std::unique_ptr<tesCondition> node(ConditionRegistry::Create("mem"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetDisplayName(), "Compare variable");
    // Keys are case-sensitive, and an unknown key gives null.
    EXPECT_EQ(ConditionRegistry::Create("Mem"), nullptr);
}

TEST_F(ConditionTest, InspectorShowsTheValueRowOnlyForComparisons)
{
    auto node = Compare("score", "<=", "1");
    // Fills a new set on each call, because the rows depend on the operator the node has at that
    // moment. The first row is the heading with the node's display name.
    auto labels = [&node]() {
        hcPropertySet set;
        node->FillPropertySet(&set);
        std::string names;
        for (uint32_t i = 0; i < set.GetCount(); ++i) names += set.GetAt(i)->GetName() + "|";
        return names;
    };
    EXPECT_EQ(labels(), "Compare variable|Variable name|Operator|Value|");
    node->SetOperator(tesGameMemoryCondition::IsTrue);
    EXPECT_EQ(labels(), "Compare variable|Variable name|Operator|");

    hcPropertySet set;
    node->FillPropertySet(&set);
    // Row 2 is the operator, after the heading and the variable name. Its ten choices stand in the
    // order of the operator codes, 0 to 9, so a choice index can serve as a code; Undefined has no
    // choice.
    auto* choice = dynamic_cast<hcPropEnum*>(set.GetAt(2));
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetChoices().size(), 10u);
    EXPECT_EQ(choice->GetChoices()[2], "Greater than");
    EXPECT_EQ(choice->GetChoices()[9], "Not defined");
}
