// The writer's history stays true to the action list: folds, stage commands, range deletes and edits made
// elsewhere never leave a step that lands on the wrong paragraph or action. A randomised run mixes every kind
// of edit with undo and redo and checks after each step that the paragraphs and the list agree.
#include "WriterFixture.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"

#include <functional>
#include <memory>
#include <random>

using writertest::WriterFixture;

namespace {

// Cast handed to Read, so that stage commands such as [enter Alice] and speakers typed into a
// caption have a member to refer to.
const char* const kUndoCast = "<Member id=\"Alice\" name=\"Alice\"/>";
const char* const kUndoWait = "<Action type=\"wait\"/>";

// Both helpers read the writer's present state. Agrees changes nothing, so a test may call it
// after any step without disturbing the history under test.
struct WriterUndoTest : WriterFixture
{
    // The paragraphs hold the list's actions in order, each Dialogue paragraph one dialogue whose speaker and
    // phrase it shows, each Group only other actions, and the End paragraph comes last.
    ::testing::AssertionResult Agrees()
    {
        const std::vector<wxDWParagraph>& paragraphs = writer->GetParagraphs();
        // Gathers the actions in paragraph order, so that one comparison at the end covers the
        // order across paragraph borders as well.
        std::vector<tesAction*> shown;
        if (paragraphs.empty() || paragraphs.back().kind != wxDW_END)
            return ::testing::AssertionFailure() << "no End paragraph last";
        // The row count is asked for separately from the paragraph vector, so a change that
        // updates one but not the other shows up here.
        if (size_t(writer->GetParagraphCount()) != writer->GetRowCount())
            return ::testing::AssertionFailure() << "row count " << writer->GetRowCount();
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            const wxDWParagraph& paragraph = paragraphs[i];
            // The check above looks only at the last paragraph; this one finds an additional End
            // paragraph further up. With four paragraphs, an End at index 1 fails because 1 + 1 is
            // not 4.
            if (paragraph.kind == wxDW_END && i + 1 != paragraphs.size())
                return ::testing::AssertionFailure() << "End paragraph at " << i;
            if (paragraph.kind == wxDW_DIALOGUE) {
                // The size is tested before actions[0] is read, so an empty paragraph yields null
                // instead of an out-of-range access. An action of another type ends in the same
                // failure.
                tesActDialogue* dialogue =
                    paragraph.actions.size() == 1 ? wxDialogueWriter::AsDialogue(paragraph.actions[0]) : nullptr;
                if (dialogue == nullptr) return ::testing::AssertionFailure() << "paragraph " << i << " is no dialogue";
                if (paragraph.text.utf8_string() != dialogue->GetPhrase())
                    return ::testing::AssertionFailure() << "paragraph " << i << " shows \"" << paragraph.text
                                                         << "\", the action holds \"" << dialogue->GetPhrase() << "\"";
                if (paragraph.caption.utf8_string() != dialogue->GetSpeaker())
                    return ::testing::AssertionFailure() << "speaker of paragraph " << i;
            }
            if (paragraph.kind == wxDW_GROUP) {
                // An empty group adds nothing to the gathered actions, so the final comparison
                // could not notice it.
                if (paragraph.actions.empty()) return ::testing::AssertionFailure() << "empty group " << i;
                for (tesAction* action : paragraph.actions)
                    if (wxDialogueWriter::IsDialogue(action))
                        return ::testing::AssertionFailure() << "dialogue inside group " << i;
            }
            shown.insert(shown.end(), paragraph.actions.begin(), paragraph.actions.end());
        }
        // Compares pointers, not contents: two waits that look the same but have changed places
        // still fail, as does a paragraph that points to an action no longer in the list.
        if (shown != List().GetActions())
            return ::testing::AssertionFailure() << "paragraphs " << Paragraphs() << " against actions " << Actions();
        return ::testing::AssertionSuccess();
    }

    void ClickIcon(int paragraph)
    {
        // Scrolls first, because the click uses the paragraph's top as it stands after scrolling.
        // The point lies 10 pixels in from the right edge and 4 below the top.
        writer->EnsureVisible(paragraph);
        Click(writer->GetClientSize().x - 10, writer->ParagraphTop(paragraph) + 4);
    }
};

} // namespace

TEST_F(WriterUndoTest, UndoingAnUnfoldAfterAStageCommandTakesBackOnlyTheUnfold)
{
    // Four actions give four paragraphs: the two waits folded into one group at 0, the stage
    // command as text at 1, Hello at 2 and End at 3.
    Read(std::string(kUndoWait) + kUndoWait + "<Action type=\"say\" phrase=\"[enter Alice]\"/><Action type=\"say\" phrase=\"Hello\"/>",
         kUndoCast);
    // Kept to show later that undo leaves the very same action in the list, not an equal copy.
    tesAction* hello = List().GetAt(3);
    writer->SelectParagraph(1);
    Key(WXK_RETURN, wxMOD_CONTROL);
    ASSERT_EQ(Actions(), "(wait)|(wait)|(actor-enter)|Hello");
    // Unfolding splits group 0 in two, which moves the entered actor from paragraph 1 to 2. The
    // older stage command step was recorded at 1, so undoing it relies on the unfold being taken
    // back first.
    ClickIcon(0);
    ASSERT_EQ(Paragraphs(), "G:[Wait]|G:[Wait]|G:[Enter actor]|D::Hello|E");
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Paragraphs(), "G:[Wait, Wait]|G:[Enter actor]|D::Hello|E");
    EXPECT_TRUE(Agrees());
    // The second undo turns the action back into the line of text it was typed as.
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)|(wait)|[enter Alice]|Hello");
    EXPECT_EQ(List().GetAt(3), hello);
    EXPECT_TRUE(Agrees());
    // Hello is at paragraph 2 again. Typing there shows that the paragraph still edits its own
    // action after two undos.
    writer->SelectParagraph(2);
    Type("!");
    EXPECT_EQ(Actions(), "(wait)|(wait)|[enter Alice]|!Hello");
    EXPECT_TRUE(Agrees());
}

TEST_F(WriterUndoTest, UndoingAnUnfoldAfterARangeDeletePutsTheLineBackInPlace)
{
    Read(std::string(kUndoWait) + kUndoWait + "<Action type=\"say\" phrase=\"Hi\"/>" + kUndoWait + kUndoWait);
    // Both ends of the range are included, so 1, 1 deletes the single line Hi.
    writer->SelectRange(1, 1);
    Key(WXK_DELETE);
    // The groups on either side stay apart although no dialogue separates them now; joined, they
    // would leave the undo no gap to put Hi back into.
    ASSERT_EQ(Paragraphs(), "G:[Wait, Wait]|G:[Wait, Wait]|E");
    // The first group becomes two paragraphs and the second moves from 1 to 2, so the position
    // recorded for Hi would be one too low unless this step is undone first.
    ClickIcon(0);
    Key('Z', wxMOD_CONTROL);
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)|(wait)|Hi|(wait)|(wait)");
    EXPECT_TRUE(Agrees());
    // Redo runs in the original order, first the delete and then the unfold. The unfold shows in
    // the paragraphs but not in the list, hence the extra call to Agrees.
    Key('Y', wxMOD_CONTROL);
    Key('Y', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "(wait)|(wait)|(wait)|(wait)");
    EXPECT_TRUE(Agrees());
}

TEST_F(WriterUndoTest, APhraseChangedElsewhereIsNotUndoneWithTheWritersOldSteps)
{
    Read("<Action type=\"say\" phrase=\"\"/>");
    writer->SelectParagraph(0);
    Type("abc");
    // Sets the phrase on the action itself, past the writer's own typing, while the history still
    // holds steps recorded against the text abc.
    wxDialogueWriter::AsDialogue(List().GetAt(0))->SetPhrase("Completely new line", true);
    ASSERT_EQ(Paragraphs(), "D::Completely new line|E");
    // One undo for each typed letter, enough whether the letters were kept as one step or three.
    // Applied to the new phrase, those steps would cut characters out of unrelated text.
    for (int i = 0; i < 3; ++i) Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Actions(), "Completely new line");
    EXPECT_TRUE(Agrees());
}

// A paste, a range delete and the undo and redo of each are one change of the list: its other views (the
// action list box) hear of it once, not once per paragraph.
TEST_F(WriterUndoTest, BulkEditsAreAnnouncedToTheListsObserversOnce)
{
    // Sorts notifications into two sums: changes for the announcement of a whole edit, single for
    // the callbacks that report one action or a reordering.
    struct Counter : hcObserver<tesActionList>
    {
        int changes = 0;
        int single = 0;
        void OnActionsReordered() override { ++single; }
        void OnActionAdded(tesAction*) override { ++single; }
        void OnActionRemoved(tesAction*) override { ++single; }
        void OnActionsChanged() override { ++changes; }
    };
    Read(std::string(kUndoWait) + "<Action type=\"say\" phrase=\"A\"/><Action type=\"say\" phrase=\"B\"/>");
    Counter counter;
    List().AddObserver(&counter);
    // Blank lines separate the paragraphs, so this text makes four.
    const std::string pasted = "One\n\nTwo\n\nThree\n\nFour";
    // The steps build on each other and must run in this order. The paste takes the list from
    // three actions to seven, the range 1 to 5 then removes the four pasted lines and A, and the
    // wait and B remain.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"paste", [&] { writer->SelectParagraph(1); writer->InsertParagraphsFromText(pasted); }},
        {"undo paste", [&] { Key('Z', wxMOD_CONTROL); }},
        {"redo paste", [&] { Key('Y', wxMOD_CONTROL); }},
        {"range delete", [&] { writer->SelectRange(1, 5); Key(WXK_DELETE); }},
        {"undo range delete", [&] { Key('Z', wxMOD_CONTROL); }},
        {"redo range delete", [&] { Key('Y', wxMOD_CONTROL); }},
    };
    for (const auto& [name, step] : steps) {
        // Reset before each step, so that a surplus notification is charged to the step that sent
        // it and not to a later one.
        counter.changes = counter.single = 0;
        step();
        EXPECT_EQ(counter.changes, 1) << name;
        EXPECT_EQ(counter.single, 0) << name;
        EXPECT_TRUE(Agrees()) << name;
    }
    EXPECT_EQ(Actions(), "(wait)|B");
    // The counter is a local of this test while the list belongs to the fixture, so it must be
    // taken off before it goes out of scope.
    List().RemoveObserver(&counter);
}

// A text change is kept as the span that changed, however long the paragraph.
TEST(WriterUndoRecords, TextChangesKeepOnlyTheChangedSpan)
{
    struct Case
    {
        const char* before;
        const char* after;
        int position;
        const char* removed;
        const char* inserted;
    };
    // The shared start is matched first, then the shared end of what is left. For hello world the
    // start takes 6 characters and the end takes world, leaving "there " as inserted. In aaa to aa
    // the start already uses both letters of the new text, so the removal is at 2 and not at 0.
    const std::vector<Case> cases = {
        {"abc", "abXc", 2, "", "X"},     {"aaa", "aa", 2, "a", ""},         {"abc", "", 0, "abc", ""},
        {"", "xyz", 0, "", "xyz"},       {"hello world", "hello there world", 6, "", "there "},
        {"abcabc", "abc", 3, "abc", ""}, {"one two", "one 2", 4, "two", "2"},
    };
    for (const Case& c : cases) {
        // FromTexts hands back a raw pointer that the caller owns. The record is only inspected
        // here, not undone or redone, so it gets by with null as its first argument.
        std::unique_ptr<wxDWUndoTextChanged> record(
            wxDWUndoTextChanged::FromTexts(nullptr, wxString::FromUTF8(c.before), wxString::FromUTF8(c.after), 0, 0, 0, 0));
        EXPECT_EQ(record->GetPosition(), c.position) << c.before << " -> " << c.after;
        EXPECT_EQ(record->GetRemoved(), wxString::FromUTF8(c.removed)) << c.before << " -> " << c.after;
        EXPECT_EQ(record->GetInserted(), wxString::FromUTF8(c.inserted)) << c.before << " -> " << c.after;
    }
}

// Every step is checked against the list; an undo must give back the list and paragraphs as they were before
// the step it takes back, and a redo those after it.
TEST_F(WriterUndoTest, RandomEditsUndoAndRedoKeepTheParagraphsAndTheListInStep)
{
    // A snapshot to compare with after an undo or redo. The pointers tell whether the same actions
    // came back, the two strings whether their contents and grouping did.
    struct State
    {
        std::vector<tesAction*> actions;
        std::string text;
        std::string paragraphs;
        // False for a state between two records of one operation, which the test had no chance to
        // capture.
        bool known = true;
    };
    // Dialogues alternate with runs of one, three and one other actions, so folds, splits and
    // range deletes find borders of each sort from the first step on.
    const std::string start = std::string(kUndoWait) + "<Action type=\"say\" who=\"Alice\" phrase=\"One\"/>" + kUndoWait +
                              kUndoWait + "<Action type=\"label\" name=\"L\"/><Action type=\"say\" phrase=\"Two\"/>" +
                              kUndoWait + "<Action type=\"say\" phrase=\"[enter Alice] Hi\"/>";
    const std::vector<wxString> texts = {"x", "ab", "[enter Alice]", "[withdraw Alice]", "[Door -> open]"};
    // Fixed seeds let a failing run be repeated: 12 runs of 120 steps, with seed and step named in
    // the failure message.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Each run starts from a fresh script. The two stacks below start empty, which is right
        // only if reading also leaves the writer without history.
        Read(start, kUndoCast);
        std::mt19937 random(seed);
        // Gives a number from 0 to n - 1, and 0 when n is zero or less. That case occurs: with
        // just the End paragraph left, pick(count - 1) asks for pick(0), which would otherwise
        // divide by zero.
        auto pick = [&random](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
        auto now = [this] { return State{List().GetActions(), Actions(), Paragraphs(), true}; };
        std::vector<State> undone; // states before the steps that can be undone
        std::vector<State> redone; // states before the steps that can be redone
        for (int step = 0; step < 120; ++step) {
            const State before = now();
            const size_t records = writer->GetUndoHistory().GetUndoCount();
            const int count = writer->GetParagraphCount();
            // Undo takes four of the sixteen values, 9 to 12. Redo takes 13, 14 and the half of 15
            // not used for captions, so the history is walked often in both directions.
            const int op = pick(16);
            std::string what;
            if (op <= 2) {
                writer->SelectParagraph(pick(count));
                // The caret may lie well past the end of a short phrase. About one time in three
                // the second value is drawn separately, so typing also meets selections.
                const int caret = pick(40);
                writer->SetCaret(caret, pick(3) == 0 ? pick(40) : caret);
                const wxString text = texts[size_t(pick(int(texts.size())))];
                Type(text);
                what = "type " + text.utf8_string();
            } else if (op == 3) {
                writer->SelectParagraph(pick(count));
                writer->SetCaret(pick(10), pick(10));
                Key(pick(2) == 0 ? WXK_BACK : WXK_DELETE, pick(3) == 0 ? wxMOD_CONTROL : 0);
                what = "erase";
            } else if (op == 4) {
                writer->SelectParagraph(pick(count));
                writer->SetCaret(pick(10), pick(10));
                Key(WXK_RETURN, wxMOD_CONTROL);
                what = "split or stage command";
            } else if (op == 15 && pick(2) == 0) {
                // A speaker typed into the caption (completed from the cast) and written when editing ends.
                writer->SelectParagraph(pick(count));
                Key(WXK_TAB);
                Type(pick(2) == 0 ? "al" : "Zed");
                Key(WXK_TAB);
                what = "caption";
            } else if (op == 5) {
                // The start leaves out the End paragraph unless it is the only one, but the end
                // may overshoot: with four paragraphs, a start of 2 plus 2 gives 4, one past the
                // last index.
                const int first = pick(count - 1);
                writer->SelectRange(first, first + pick(3));
                Key(WXK_DELETE);
                what = "range delete";
            } else if (op == 6 || op == 7) {
                const int index = pick(count);
                writer->SelectParagraph(index);
                ClickIcon(index);
                what = "fold click on " + std::to_string(index);
            } else if (op == 8 && pick(3) == 0) {
                writer->SelectParagraph(pick(count));
                writer->InsertParagraphsFromText("[Alice]\nPasted\n\nSecond");
                what = "paste";
            } else if (op == 8) {
                // Edits from elsewhere: the list or a phrase changes under the writer.
                const int change = pick(3);
                if (change == 0) {
                    // The extra 1 allows an index equal to the count, which appends.
                    List().InsertAt(size_t(pick(int(List().GetCount()) + 1)), ActionRegistry::Get()->Create("wait"));
                } else if (change == 1 && List().GetCount() > 0) {
                    // With an empty list this branch is skipped, and the one below then finds no
                    // dialogue and changes nothing.
                    List().RemoveAt(size_t(pick(int(List().GetCount()))), true);
                } else {
                    for (tesAction* action : List().GetActions())
                        if (auto* dialogue = wxDialogueWriter::AsDialogue(action)) {
                            // The step number makes the new phrase differ from those set earlier
                            // in the run.
                            dialogue->SetPhrase("Changed " + std::to_string(step), true);
                            break;
                        }
                }
                what = "edit elsewhere";
            } else if (op <= 12) {
                Key('Z', wxMOD_CONTROL);
                what = "undo";
            } else {
                Key('Y', wxMOD_CONTROL);
                what = "redo";
            }
            const std::string context = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what;
            ASSERT_TRUE(Agrees()) << context;

            const size_t after = writer->GetUndoHistory().GetUndoCount();
            auto expectState = [&](const State& expected) {
                if (!expected.known) return;
                // Compares pointers, so an undo that rebuilt an action instead of returning the
                // original would fail even where the text matches.
                EXPECT_EQ(List().GetActions(), expected.actions) << context;
                EXPECT_EQ(Actions(), expected.text) << context;
                EXPECT_EQ(Paragraphs(), expected.paragraphs) << context;
            };
            if (what == "undo") {
                // The count drops by one when a step was taken back. With nothing to undo it stays
                // the same, and neither stack may move.
                if (after + 1 == records) {
                    ASSERT_FALSE(undone.empty()) << context;
                    expectState(undone.back());
                    undone.pop_back();
                    // The state just before this undo is the one a redo has to reach, so it goes
                    // on the other stack. It is a real snapshot even where the popped entry was an
                    // unknown one.
                    redone.push_back(before);
                }
            } else if (what == "redo") {
                if (after == records + 1) {
                    ASSERT_FALSE(redone.empty()) << context;
                    expectState(redone.back());
                    redone.pop_back();
                    undone.push_back(before);
                }
            } else if (after == 0 && writer->GetUndoHistory().GetRedoCount() == 0) {
                undone.clear();
                redone.clear();
            } else if (after > records) {
                // One keystroke on the End paragraph records two steps: a new paragraph, then the character.
                undone.push_back(before);
                // Going from 3 records to 5 pushes the snapshot for the fourth and one unknown
                // state for the fifth. The unknown one lies on top, so the first undo is not
                // compared and the second must reach the snapshot.
                for (size_t i = records + 1; i < after; ++i) undone.push_back(State{{}, "", "", false});
                redone.clear();
            }
            // Holds the test's stacks to the writer's history after each step. An undo that used
            // up two records, or an edit that left old redo steps behind, fails here.
            ASSERT_EQ(undone.size(), writer->GetUndoHistory().GetUndoCount()) << context;
            ASSERT_EQ(redone.size(), writer->GetUndoHistory().GetRedoCount()) << context;
        }
        // Dropping the history frees what its records hold (checked under the address sanitizer).
        writer->GetUndoHistory().Clear();
        // Agrees reads the actions behind the paragraphs, so it would touch one that was wrongly
        // freed along with the records.
        EXPECT_TRUE(Agrees());
    }
}
