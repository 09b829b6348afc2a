/*
 * Checks the action registry's catalogue, the editing, storage and batching of tesActionList, and
 * an action's failure report and change callback. The editing tests fill a list with labels whose
 * one-letter names spell its order, so one short string shows the result of several edits. A
 * recorder attached as observer turns the announcements into strings that can be compared in
 * sequence. It is detached before it goes out of scope, except where the list is destroyed first.
 */
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActLabel.h"
#include "story/actions/tesActionList.h"
#include "story/model/tesActionNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the list's announcements in order.
class ListRecorder : public hcObserver<tesActionList>
{
public:
    void OnActionsReordered() override { events.push_back("reordered"); }
    void OnActionAdded(tesAction* action) override { events.push_back("added " + Name(action)); }
    void OnActionRemoved(tesAction* action) override { events.push_back("removed " + Name(action)); }
    void OnActionListDestroyed() override { events.push_back("destroyed"); }
    std::vector<std::string> events;

private:
    // The cast relies on observed lists holding labels alone, so a test that records another kind
    // needs a different way to name it.
    static std::string Name(tesAction* action) { return static_cast<tesActLabel*>(action)->GetName(); }
};

// The caller receives a raw pointer and is expected to pass it to a list, which then deletes it.
tesActLabel* Label(const std::string& name)
{
    auto* label = new tesActLabel();
    label->SetName(name);
    return label;
}

std::string Names(const tesActionList& list)
{
    std::string names;
    for (tesAction* action : list.GetActions()) names += static_cast<tesActLabel*>(action)->GetName();
    return names;
}

std::string WriteList(const tesActionList& list)
{
    hcXML xml("Page");
    list.Write(&xml);
    return xml.ChildrenToString();
}

bool ReadList(tesActionList& list, const std::string& text)
{
    hcXML xml;
    if (!xml.Parse(text)) return false;
    return list.Read(&xml);
}

} // namespace

TEST(ActionRegistry, CatalogueListsCategoriesAndKindsInOrder)
{
    ActionRegistry* registry = ActionRegistry::Get();
    std::vector<std::string> categories;
    registry->GetCategories(categories);
    // Categories come back alphabetically, while the kinds inside a category are not sorted, so
    // the vectors below pin that order as well.
    EXPECT_EQ(categories, (std::vector<std::string>{"Audio", "Camera", "Objects", "Scripting", "Story", "Transform",
                                                     "Video"}));

    std::vector<std::string> objects;
    ASSERT_TRUE(registry->GetActionsOfCategory("Objects", objects));
    EXPECT_EQ(objects, (std::vector<std::string>{"change_state", "change_anim", "settext", "showhide", "fade",
                                                  "setcolor", "shake"}));
    std::vector<std::string> story;
    ASSERT_TRUE(registry->GetActionsOfCategory("Story", story));
    EXPECT_EQ(story, (std::vector<std::string>{"say", "wait", "actor-enter", "actor-leave", "menu", "background", "if",
                                                "goto", "thread", "label", "goto-label", "exit", "actor-rename"}));
    std::vector<std::string> none;
    EXPECT_FALSE(registry->GetActionsOfCategory("Nope", none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(registry->GetKeys().size(), 44u);

    tesAction* showAt = registry->Create("showat");
    ASSERT_NE(showAt, nullptr);
    EXPECT_EQ(showAt->GetTypeName(), "showat");
    // Create hands the action over to the caller, who has to delete it.
    delete showAt;
    EXPECT_EQ(registry->Create(""), nullptr);
    EXPECT_EQ(registry->Create("nope"), nullptr);
}

TEST(ActionRegistry, InfoOfKnownAndUnknownKinds)
{
    ActionRegistry* registry = ActionRegistry::Get();
    ActionKindInfo say = registry->GetInfo("say");
    EXPECT_EQ(say.name, "Dialogue / Paragraph");
    EXPECT_EQ(say.description, "Display a new paragraph");
    EXPECT_FLOAT_EQ(say.color.r, 1);
    EXPECT_FLOAT_EQ(say.color.a, 1);
    ActionKindInfo bgm = registry->GetInfo("playbgm");
    EXPECT_FLOAT_EQ(bgm.color.a, 0);
    // The red byte 0xA3 is 163, so the expected component is 163 / 255, about 0.639.
    EXPECT_NEAR(bgm.color.r, 0xA3 / 255.0f, 1e-6);

    ActionKindInfo none = registry->GetInfo("nope");
    // An unknown kind is recognised by its empty name. Its alpha is no sign, since it is 1 here
    // and also 1 for the known kind "say".
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.description, "");
    EXPECT_FLOAT_EQ(none.color.r, 0);
    EXPECT_FLOAT_EQ(none.color.a, 1);

    ActionKindInfo other{"x", hcColor(1, 0, 0, 1), "y"};
    // The key "label" is registered already, so this is refused, and the checks after it show that
    // Create and GetInfo still answer from the first entry.
    EXPECT_FALSE(registry->RegisterKind("label", nullptr, "Story", other, false));
    tesAction* label = registry->Create("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetDisplayName(), "Label");
    EXPECT_EQ(registry->GetInfo("label").name, "Label");
    delete label;
}

TEST(ActionList, EditsNotifyAndRefusalsLeaveTheListAlone)
{
    tesActionList list;
    ListRecorder recorder;
    list.AddObserver(&recorder);

    EXPECT_EQ(list.Append(Label("a")), 0);
    EXPECT_EQ(list.Append(Label("b")), 1);
    EXPECT_EQ(list.Append(nullptr), -1);
    tesActLabel* c = Label("c");
    EXPECT_EQ(list.InsertAt(5, c), 2);  // past the end appends
    EXPECT_EQ(list.InsertAt(0, Label("d")), 0);
    // a, b and c were appended in turn and d went in front of them, which gives "dabc".
    EXPECT_EQ(Names(list), "dabc");
    EXPECT_EQ(list.InsertAfter(Label("e"), c), 4);  // after the last appends
    EXPECT_EQ(list.InsertAfter(Label("f"), list.GetAt(0)), 1);
    // e went behind c at index 4, then f behind d at index 1, turning "dabce" into "dfabce".
    EXPECT_EQ(Names(list), "dfabce");

    recorder.events.clear();
    // The first action cannot move up, the last cannot move down, and an index equal to the count
    // names no action, so these three calls change and announce nothing.
    list.MoveUpAt(0);
    list.MoveDownAt(list.GetCount() - 1);
    list.RemoveAt(list.GetCount(), true);
    EXPECT_TRUE(recorder.events.empty());

    list.MoveUp(c);
    list.MoveDownAt(0);
    // Moving c up swaps it with b, giving "dfacbe", and moving index 0 down then swaps d and f.
    EXPECT_EQ(Names(list), "fdacbe");
    list.Remove(c, true);
    EXPECT_EQ(Names(list), "fdabe");
    // The recorder reads the name of c inside the callback, so the removed action must still exist
    // while observers are told.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reordered", "reordered", "removed c"}));

    tesActionList screen;
    screen.SetScreenList(true);
    tesAction* say = ActionRegistry::Get()->Create("say");
    // A screen list refuses this kind through all three ways of adding. A refused action still
    // belongs to the caller, hence the delete below.
    EXPECT_EQ(screen.Append(say), -1);
    EXPECT_EQ(screen.InsertAt(0, say), -1);
    EXPECT_EQ(screen.InsertAfter(say, nullptr), -1);
    EXPECT_TRUE(screen.IsEmpty());
    delete say;
    EXPECT_EQ(screen.Append(Label("ok")), 0);
    // The recorder was declared after the list and is destroyed before it, so it has to be
    // detached here.
    list.RemoveObserver(&recorder);
}

TEST(ActionList, DestructionTellsObserversBeforeDeletingActions)
{
    // Declared outside the inner block so that it outlives the list and can hear the list's
    // destruction.
    ListRecorder recorder;
    {
        tesActionList list;
        list.Append(Label("a"));
        list.AddObserver(&recorder);
        list.Clear();  // silent
        list.Append(Label("b"));
    }
    // Label a leaves no trace, because it was added before the recorder was attached. Label b is
    // still in the list at the end, yet no "removed b" is announced for it.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"added b", "destroyed"}));
}

TEST(ActionList, ReadDropsUnknownKindsAndWritesTypeFirst)
{
    tesActionList list;
    ASSERT_TRUE(ReadList(list, "<Page><Action type=\"nope\"/><Action/><Action type=\"label\" name=\"L\"/></Page>"));
    // The unknown type and the missing type are both skipped without failing the read, which
    // leaves the label alone.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(static_cast<tesActLabel*>(list.GetAt(0))->GetName(), "L");
    EXPECT_EQ(list.GetAt(0)->GetSummary(), "L");

    // A read replaces what the list held, so an empty page empties it and still succeeds, while a
    // null element fails.
    ASSERT_TRUE(ReadList(list, "<Page/>"));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.Read(nullptr));

    list.Append(new tesActLabel());
    EXPECT_EQ(WriteList(list), "<Action type=\"label\" name=\"\" />\n");
}

TEST(ActionList, ScreenListsKeepStoredKindsTheyRefuseAndLabelsAreFound)
{
    const std::string text = "<Page><Action type=\"label\" name=\"x\"/><Action type=\"wait\"/></Page>";
    tesActionList list;
    ASSERT_TRUE(ReadList(list, text));
    ASSERT_EQ(list.GetCount(), 2u);

    // A screen's stored markup keeps kinds the screen would refuse when added by hand.
    tesActionList screen;
    screen.SetScreenList(true);
    // substr(6) cuts the six characters of the opening Page tag from the text, so the new action
    // joins the label and the wait under one root, three in all.
    ASSERT_TRUE(ReadList(screen, "<Page><Action type=\"actor-leave\" actor=\"7\"/>" + text.substr(6)));
    EXPECT_EQ(screen.GetCount(), 3u);
    EXPECT_FALSE(screen.GetAt(0)->IsAllowedOnScreens());

    std::vector<std::string> labels;
    list.CollectLabels(labels);
    EXPECT_EQ(labels, std::vector<std::string>{"x"});
    EXPECT_TRUE(list.HasLabel("x"));
    // Label names are compared with their case.
    EXPECT_FALSE(list.HasLabel("X"));
    list.Clear();
    screen.Clear();
}

TEST(Action, ReportFailureAndChangeCallbacks)
{
    std::vector<std::string> lines;
    struct Sink : hcObserver<hcDebug>
    {
        // Lines go into the test's own vector by reference, so that vector must outlive the sink.
        explicit Sink(std::vector<std::string>& out) : out(out) {}
        void OnLogMessage(const std::string& text, int level) override { (void)level, out.push_back(text); }
        std::vector<std::string>& out;
    };
    tesAction* say = ActionRegistry::Get()->Create("say");
    ASSERT_NE(say, nullptr);
    Sink sink(lines);
    hcDebug::Get()->AddObserver(&sink);
    say->ReportFailure("R");
    // Detached before the assertions, as a failing ASSERT returns from the test at once.
    hcDebug::Get()->RemoveObserver(&sink);
    EXPECT_FALSE(say->IsDone());
    ASSERT_FALSE(lines.empty());
    // The report names the kind by its display name, not by its key "say". Searching for a part
    // leaves room for text the log adds around it.
    EXPECT_NE(lines.back().find("Error: Action failed (Dialogue / Paragraph): R"), std::string::npos);
    delete say;

    struct Changes : hcObserver<tesActionNotifier>
    {
        void OnActionChanged(tesAction* action) override { changed.push_back(action); }
        std::vector<tesAction*> changed;
    } changes;
    tesActionNotifier::Get()->AddObserver(&changes);
    tesActLabel label;
    hcPropertySet set;
    label.FillPropertySet(&set);
    label.FillPropertySet(nullptr);
    ASSERT_EQ(set.GetCount(), 2u);
    // Row 1 holds the label's name. Setting it through the property is what triggers the change
    // callback, once and with this very action.
    set.GetAt(1)->SetFromString("there");
    EXPECT_EQ(label.GetName(), "there");
    EXPECT_EQ(changes.changed, std::vector<tesAction*>{&label});
    tesActionNotifier::Get()->RemoveObserver(&changes);
}

// A batch (nested or not) is announced once, at its outermost end, and only when something changed; an action
// removed to be deleted lives until the observers heard of the change.
TEST(ActionList, ABatchIsAnnouncedOnceAtItsEnd)
{
    tesActionList list;
    list.Append(Label("a"));
    ListRecorder recorder;
    list.AddObserver(&recorder);
    list.BeginBatch();
    list.Append(Label("b"));
    list.BeginBatch();
    list.InsertAt(0, Label("c"));
    list.RemoveAt(1, true);
    list.MoveDownAt(0);
    list.EndBatch();
    // The inner end closes just its own level, so nothing has been announced yet.
    EXPECT_TRUE(recorder.events.empty());
    list.EndBatch();
    // Adding, inserting, removing and moving are folded into one "reordered", with no separate
    // "added" or "removed" events.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reordered"}));
    // "ab" becomes "cab" with c in front, "cb" once index 1 is removed, and "bc" after the move
    // down.
    EXPECT_EQ(Names(list), "bc");
    list.BeginBatch();
    list.EndBatch();
    list.EndBatch();
    EXPECT_EQ(recorder.events.size(), 1u) << "an empty batch and an unmatched end announce nothing";
    list.RemoveObserver(&recorder);
}
