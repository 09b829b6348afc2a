// The game memory: lookups and announcements, the table stack, the "Memory" element, counted variables,
// object keys, and the project's variables kept aside while a test play runs.
#include "engine/core/hcXML.h"
#include "engine/script/ASVariant.h"
#include "story/model/tesGameMemoryManager.h"

#include <gtest/gtest.h>

namespace {

// Counts what the manager announces. The tests declare it after the manager, so it is destroyed
// first and has to be removed as an observer before the test ends.
struct Recorder : hcObserver<tesGameMemoryManager>
{
    int created = 0;
    int resets = 0;
    void OnVariableCreated(ASVariant*) override { ++created; }
    void OnMemoryReset() override { ++resets; }
};

// Leaves out the "Memory" element itself, so the expected texts list just the variables and
// objects in it.
std::string Saved(tesGameMemoryManager& memory)
{
    hcXML xml("Memory");
    memory.Save(&xml);
    return xml.ChildrenToString();
}

} // namespace

TEST(GameMemory, LookupsCreateOnlyWhenAskedAndAnnounceOnlyCreation)
{
    tesGameMemoryManager memory;
    Recorder recorder;
    memory.AddObserver(&recorder);
    EXPECT_EQ(memory.GetVariable("x", false), nullptr);
    ASVariant* x = memory.GetVariable("x", true);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetText(), "");
    // Asking for creation again returns the same variable and announces nothing, so the count
    // stays at 1.
    EXPECT_EQ(memory.GetVariable("x", true), x);
    EXPECT_EQ(recorder.created, 1);
    // Names are case-sensitive.
    EXPECT_NE(memory.GetVariable("X", true), x);
    EXPECT_EQ(recorder.created, 2);
    EXPECT_TRUE(memory.RemoveVariable("x"));
    EXPECT_FALSE(memory.RemoveVariable("x"));
    memory.RemoveObserver(&recorder);
}

TEST(GameMemory, StackPushPopAndReset)
{
    tesGameMemoryManager memory;
    Recorder recorder;
    memory.AddObserver(&recorder);
    memory.GetVariable("a", true)->SetString("0");
    // The copy has variables of its own: setting "a" to 1 in it leaves the 0 below untouched,
    // which Pop brings back.
    memory.PushCopy();
    memory.GetVariable("a", true)->SetString("1");
    memory.Pop();
    EXPECT_EQ(memory.GetVariable("a", false)->GetText(), "0");
    // The last table is emptied, never removed.
    memory.Pop();
    EXPECT_EQ(memory.GetDepth(), 1u);
    EXPECT_EQ(memory.GetVariable("a", false), nullptr);

    memory.PushCopy();
    memory.PushCopy();
    EXPECT_EQ(memory.GetDepth(), 3u);
    memory.Reset();
    EXPECT_EQ(memory.GetDepth(), 1u);
    // Three tables shrink to one, yet the reset is announced once and not per table.
    EXPECT_EQ(recorder.resets, 1);
    memory.RemoveObserver(&recorder);
}

TEST(GameMemory, SavesGlobalsThenObjectsAndReadsThemBack)
{
    tesGameMemoryManager memory;
    memory.GetVariable("b", true)->SetString("2");
    memory.GetVariable("a", true)->SetString("x");
    memory.GetVariable("flag", true)->SetBool(true);
    memory.GetObjectVariable(tesObjectRef::FromUID(4294967295u), "v", true)->SetString("1,2");
    // Variables come out by name, not in the order b, a, flag in which they were made, so equal
    // memories give equal texts. The uid is written in its signed form: 4294967295 becomes -1.
    EXPECT_EQ(Saved(memory), "<Variable name=\"a\"><![CDATA[x]]></Variable>\n"
                             "<Variable name=\"b\"><![CDATA[2]]></Variable>\n"
                             "<Variable name=\"flag\"><![CDATA[True]]></Variable>\n"
                             "<Object uid=\"-1\">\n\t<Variable name=\"v\"><![CDATA[1,2]]></Variable>\n</Object>\n");

    hcXML xml("Memory");
    memory.Save(&xml);
    tesGameMemoryManager read;
    ASSERT_TRUE(read.Load(&xml));
    ASVariant* v = read.GetObjectVariable(tesObjectRef::FromUID(4294967295u), "v", false);
    ASSERT_NE(v, nullptr);
    // A text with a comma is read as two numbers: "1,2" gives 1 as the number and 2 as Y.
    EXPECT_EQ(v->GetNumber(), 1.0f);
    EXPECT_EQ(v->GetY(), 2.0f);
    // Only the text is stored: "True" reads back as that text with the number 0.
    EXPECT_EQ(read.GetVariable("flag", false)->GetText(), "True");
    EXPECT_EQ(read.GetVariable("flag", false)->GetNumber(), 0.0f);
    // Saving again gives the same text, even though the flag came back as a mere text.
    EXPECT_EQ(Saved(read), Saved(memory));
}

TEST(GameMemory, ReadingSkipsNamelessVariablesAndLetsDuplicatesOverwrite)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Memory><Variable><![CDATA[1]]></Variable><Variable name=\"\">2</Variable>"
                          "<Variable name=\"a\">3</Variable><Variable name=\"a\"><![CDATA[4]]></Variable>"
                          "<Object uid=\"7\"/><Object uid=\"8\"><Variable name=\"o\">5</Variable></Object></Memory>"));
    tesGameMemoryManager memory;
    Recorder recorder;
    memory.AddObserver(&recorder);
    ASSERT_TRUE(memory.Load(&xml));
    // Loading fills the table without announcing the variables it makes; an observer that lists
    // them has to refresh after a load.
    EXPECT_EQ(recorder.created, 0);
    // Four elements leave one variable: the missing and the empty name are skipped, and the second
    // "a" replaces 3 with 4.
    EXPECT_EQ(memory.GetTop()->GetGlobals().size(), 1u);
    EXPECT_EQ(memory.GetVariable("a", false)->GetText(), "4");
    // An object element without variables makes no table.
    EXPECT_EQ(memory.GetTop()->GetObjects().size(), 1u);
    EXPECT_EQ(memory.GetObjectVariable(tesObjectRef::FromUID(8), "o", false)->GetNumber(), 5.0f);
    EXPECT_FALSE(memory.Load(nullptr));
    memory.RemoveObserver(&recorder);
}

TEST(GameMemory, VariablesAScriptStillHoldsOutliveTheTable)
{
    tesGameMemoryManager memory;
    ASVariant* held = memory.GetVariable("score", true);
    held->AddRef(); // a script's handle
    held->SetNumber(3);
    EXPECT_TRUE(memory.RemoveVariable("score"));
    // The table held one reference and the test another, so removal leaves one. The value stays
    // readable until that is released.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(held->GetNumber(), 3.0f);
    ASVariant* kept = memory.GetVariable("kept", true);
    kept->AddRef();
    memory.Reset();
    EXPECT_EQ(kept->GetRefCount(), 1);
    // These are the last references, so without the two calls the variables would never be freed.
    held->Release();
    kept->Release();
}

TEST(GameMemory, ObjectVariablesByUidAndByBareObject)
{
    tesGameMemoryManager memory;
    Recorder recorder;
    memory.AddObserver(&recorder);
    // An empty reference names no object, so nothing is made even though creation is asked for.
    EXPECT_EQ(memory.GetObjectVariable(tesObjectRef(), "a", true), nullptr);
    // Two engine objects whose addresses share their low 32 bits stay apart.
    const auto* first = reinterpret_cast<const hcObject*>(uintptr_t{0x100000010});
    // The pointers are invented numbers that serve as keys; following one would crash. Both end in
    // 0x00000010, and the uid 0x10 used below has the same low bits, so a key must keep the full
    // address and also tell an object from a uid. Three variables are created as a result.
    const auto* second = reinterpret_cast<const hcObject*>(uintptr_t{0x200000010});
    ASVariant* a = memory.GetObjectVariable(tesObjectRef::FromObject(first), "a", true);
    ASVariant* b = memory.GetObjectVariable(tesObjectRef::FromObject(second), "a", true);
    EXPECT_NE(a, b);
    EXPECT_NE(memory.GetObjectVariable(tesObjectRef::FromUID(0x10), "a", true), a);
    EXPECT_EQ(recorder.created, 3);
    // A bare object's variables last only as long as the object: they are not written to files.
    EXPECT_EQ(Saved(memory), "<Object uid=\"16\">\n\t<Variable name=\"a\"><![CDATA[]]></Variable>\n</Object>\n");

    // An unknown object and an unknown name both make removal fail. With true as the last argument
    // it succeeds on an empty name, which matches no single variable.
    EXPECT_FALSE(memory.RemoveObjectVariable(tesObjectRef::FromUID(99), "a", false));
    EXPECT_FALSE(memory.RemoveObjectVariable(tesObjectRef::FromObject(first), "b", false));
    EXPECT_TRUE(memory.RemoveObjectVariable(tesObjectRef::FromObject(first), "a", false));
    EXPECT_TRUE(memory.RemoveObjectVariable(tesObjectRef::FromObject(second), "", true));
    memory.GetVariable("g", true);
    memory.ClearObjectVariables();
    // The entry of uid 16 was still there and goes now, while the global "g" stays.
    EXPECT_TRUE(memory.GetTop()->GetObjects().empty());
    EXPECT_NE(memory.GetVariable("g", false), nullptr);
    memory.RemoveObserver(&recorder);
}

TEST(GameMemory, PlayRunsOnACopyAndStopRestoresTheProjectsVariables)
{
    tesGameMemoryManager memory;
    memory.GetVariable("score", true)->SetString("5");
    memory.BeginPlay();
    EXPECT_TRUE(memory.IsPlaying());
    EXPECT_EQ(memory.GetVariable("score", false)->GetText(), "5");
    // Changes the copy made by BeginPlay; the project's own score remains 5.
    memory.GetVariable("score", false)->SetNumber(9);
    // Neither a reset (a loaded saved game) nor scripts erasing everything reach the kept variables.
    memory.Reset();
    memory.GetVariable("other", true);
    hcXML saved("Memory");
    memory.SaveInitial(&saved);
    // The kept 5 is written, not the 9 set during play or the memory as the reset left it, so a
    // project saved in the middle of a test play keeps its own variables.
    EXPECT_EQ(saved.ChildrenToString(), "<Variable name=\"score\"><![CDATA[5]]></Variable>\n");
    memory.EndPlay();
    EXPECT_FALSE(memory.IsPlaying());
    EXPECT_EQ(memory.GetVariable("score", false)->GetText(), "5");
    EXPECT_EQ(memory.GetVariable("other", false), nullptr);
    // Ending the play leaves a single table, so repeated plays do not pile up copies.
    EXPECT_EQ(memory.GetDepth(), 1u);
}

// A CDATA section ends at the first "]]>", so a text containing it cannot be written as one plain
// section. Each text is used as the name too, which puts the same characters through an attribute.
TEST(GameMemory, TextsThatEndACdataSectionComeBackWhole)
{
    tesGameMemoryManager memory;
    for (const char* text : {"a]]>b", "]]>", "x]]>]]>y", "<&>"}) memory.GetVariable(text, true)->SetString(text);
    hcXML xml("Memory");
    memory.Save(&xml);
    hcXML parsed;
    // Goes through the text and the parser, unlike the load test above that hands over the element
    // directly, because the splitting and escaping matter in the text.
    ASSERT_TRUE(parsed.Parse(xml.ToString()));
    tesGameMemoryManager read;
    ASSERT_TRUE(read.Load(&parsed));
    for (const char* text : {"a]]>b", "]]>", "x]]>]]>y", "<&>"}) {
        ASSERT_NE(read.GetVariable(text, false), nullptr) << text;
        EXPECT_EQ(read.GetVariable(text, false)->GetText(), text);
    }
}
