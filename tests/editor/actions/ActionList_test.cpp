// The action list box driven directly in a frame: rows, mouse and keys, and its own cut, copy and paste.
#include "ActionListFixture.h"
#include "EditorTestSupport.h"
#include "support/LogCapture.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"

#include <wx/clipbrd.h>

using actionlisttest::ActionListFixture;

namespace {

// Gives rows 0 to 2 as say, wait, say, with the insert row at 3. The phrases A and B tell the two
// say actions apart once rows are copied or moved.
const char* const kDialogueWaitDialogue =
    "<Chapter name=\"One\"><Page name=\"First\" uid=\"10\"><Scene/>"
    "<Action type=\"say\" who=\"\" phrase=\"A\"/>"
    "<Action type=\"wait\" time=\"1\"/>"
    "<Action type=\"say\" who=\"\" phrase=\"B\"/>"
    "</Page></Chapter>";

// Records the list box's own events and what the inspector is asked to show.
struct ListRecorder : hcObserver<hcPropertyNotifier>
{
    // Listens on the parent window because command events climb from the box to its frame. Each
    // entry keeps the event type and its integer, which for a row menu is the clicked row.
    explicit ListRecorder(wxWindow* window)
    {
        for (wxEventType type : {wxEVT_ALB_INSERT_CLICKED, wxEVT_ALB_ROW_MENU, wxEVT_ALB_EMPTY_MENU,
                                 wxEVT_ALB_DELETE_KEY, wxEVT_ALB_ADD_DIALOGUE_KEY, wxEVT_ALB_BEFORE_CUT,
                                 wxEVT_ALB_BEFORE_PASTE, wxEVT_LISTBOX})
            window->GetParent()->Bind(wxEventTypeTag<wxCommandEvent>(type), [this, type](wxCommandEvent& event) {
                events.push_back({type, event.GetInt()});
            });
        hcPropertyNotifier::Get()->AddObserver(this);
    }
    // The notifier is process-wide, so the recorder has to leave it before it is destroyed.
    ~ListRecorder() override { hcPropertyNotifier::Get()->RemoveObserver(this); }
    // Null is recorded as well: it is how the inspector is told to let go of an action.
    void OnOwnerSelected(hcPropertyOwner* owner) override { inspected.push_back(owner); }
    int Count(wxEventType type) const
    {
        // The comparison adds 1 for a match and 0 otherwise.
        int n = 0;
        for (const auto& event : events) n += event.first == type;
        return n;
    }
    std::vector<std::pair<wxEventType, int>> events;
    std::vector<hcPropertyOwner*> inspected;
};

struct ActionListTest : ActionListFixture
{
};

} // namespace

TEST_F(ActionListTest, RowsFollowTheListAndEveryChangeRebuildsAndClearsTheSelection)
{
    Read(kDialogueWaitDialogue);
    // Three actions plus the insert row.
    ASSERT_EQ(box->GetItemCount(), 4u);
    EXPECT_TRUE(box->IsInsertRow(3));
    EXPECT_EQ(box->GetRow(0).kind, ActionListRow::kAction);
    EXPECT_EQ(box->GetRow(1).action, List()->GetAt(1));
    // The insert row is one line high plus the band; an action row of one summary line is that plus 4.
    EXPECT_EQ(box->GetRowHeight(3), static_cast<wxCoord>(box->GetLineHeight() + 18));
    EXPECT_EQ(box->GetRowHeight(0), static_cast<wxCoord>(box->GetLineHeight() + 4 + 18));

    box->Select(1);
    List()->Append(ActionRegistry::Get()->Create("wait"));
    EXPECT_EQ(box->GetItemCount(), 5u);
    EXPECT_TRUE(box->GetSelectedRows().empty());
    // The append has just cleared the selection, so a row is selected again; otherwise the check
    // after the move would pass without proving anything.
    box->Select(0);
    List()->MoveDownAt(0);
    EXPECT_TRUE(box->GetSelectedRows().empty());
    EXPECT_EQ(box->GetRow(0).action, List()->GetAt(0));
    List()->RemoveAt(0, true);
    EXPECT_EQ(box->GetItemCount(), 4u);

    // An empty list shows only the insert row; no list shows nothing.
    tesActionList empty;
    box->SetActionList(&empty);
    EXPECT_EQ(box->GetItemCount(), 1u);
    box->SetActionList(nullptr);
    EXPECT_EQ(box->GetItemCount(), 0u);
    // A list destroyed while shown leaves the box empty and unregistered.
    {
        // The inner scope destroys the list while the box still shows it. Both the rows and the
        // list pointer must be gone afterwards, or the box would keep pointing at dead actions.
        tesActionList doomed;
        doomed.Append(ActionRegistry::Get()->Create("wait"));
        box->SetActionList(&doomed);
        EXPECT_EQ(box->GetItemCount(), 2u);
    }
    EXPECT_EQ(box->GetItemCount(), 0u);
    EXPECT_EQ(box->GetActionList(), nullptr);
}

TEST_F(ActionListTest, SummaryRowsShowAtMostThreeLinesAndEmptySummariesOnlyTheirBand)
{
    std::string longPhrase;
    for (int i = 0; i < 200; ++i) longPhrase += "word ";
    // The phrase is 200 times five characters, 1000 in all, which needs far more than three lines
    // at this box width.
    Read("<Chapter name=\"One\"><Page name=\"P\" uid=\"10\"><Scene/>"
         "<Action type=\"say\" who=\"\" phrase=\"" + longPhrase + "\"/>"
         "<Action type=\"wait\" time=\"1\"/></Page></Chapter>");
    const int line = box->GetLineHeight();
    EXPECT_GT(box->GetRow(0).summary.GetLines().size(), 0u);
    // The text is cut at three lines; the 4 and 18 pixels are added once for the row, not once per
    // line.
    EXPECT_EQ(box->GetRowHeight(0), static_cast<wxCoord>(3 * line + 4 + 18));
    // Whether a wait has a summary is left open here. When it has none, no line height counts and
    // 4 + 18 = 22 remains.
    if (List()->GetAt(1)->GetSummary().empty()) {
        EXPECT_EQ(box->GetRowHeight(1), 22);
    }
}

TEST_F(ActionListTest, MouseOnTheInsertRowAndBelowTheRowsNeverChangesTheSelection)
{
    Read(kDialogueWaitDialogue);
    ListRecorder recorder(box);
    box->Select(1);
    // Hands the event straight to the box, so neither a real pointer nor focus is needed. Only y
    // decides which row is hit.
    auto click = [this](wxEventType type, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(40, y));
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    };
    // The insert row starts where the three action rows end. This sum holds only while the list is
    // not scrolled.
    int insertTop = 0;
    for (size_t row = 0; row < 3; ++row) insertTop += box->GetRowHeight(row);
    click(wxEVT_LEFT_DOWN, insertTop + 5);
    EXPECT_EQ(recorder.Count(wxEVT_ALB_INSERT_CLICKED), 1);
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({1}));
    // Two pixels above the lower edge is empty space, because four short rows do not fill the box.
    click(wxEVT_LEFT_DOWN, box->GetClientSize().y - 2);
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({1}));
    click(wxEVT_RIGHT_DOWN, box->GetClientSize().y - 2);
    EXPECT_EQ(recorder.Count(wxEVT_ALB_EMPTY_MENU), 1);
    click(wxEVT_RIGHT_DOWN, 3);
    ASSERT_EQ(recorder.Count(wxEVT_ALB_ROW_MENU), 1);
    // The menu event carries the clicked row 0, although row 1 stays the selected one. A handler
    // must therefore take the row from the event, not from the selection.
    EXPECT_EQ(recorder.events.back().second, 0);
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({1}));
    click(wxEVT_RIGHT_DOWN, insertTop + 5);
    // The recorder was not cleared, so the total of two shows that a right click on the insert row
    // sends the same request as a left click.
    EXPECT_EQ(recorder.Count(wxEVT_ALB_INSERT_CLICKED), 2);
    // A left click on an action row goes to the toolkit, which selects it.
    click(wxEVT_LEFT_DOWN, 3);
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({0}));
}

TEST_F(ActionListTest, KeysEmitTheirRequestsAndOthersArePassedOn)
{
    Read(kDialogueWaitDialogue);
    ListRecorder recorder(box);
    struct Case
    {
        int key;
        int modifiers;
        wxEventType expected; // 0: nothing of the list's own
    };
    // Modifiers have to match exactly. Return works with Alt or with Ctrl, but adding Shift to
    // either turns it off, as Shift does for Delete.
    const Case cases[] = {
        {WXK_DELETE, wxMOD_NONE, wxEVT_ALB_DELETE_KEY},
        {WXK_DELETE, wxMOD_SHIFT, 0},
        {WXK_RETURN, wxMOD_ALT, wxEVT_ALB_ADD_DIALOGUE_KEY},
        {WXK_RETURN, wxMOD_CONTROL, wxEVT_ALB_ADD_DIALOGUE_KEY},
        {WXK_RETURN, wxMOD_ALT | wxMOD_SHIFT, 0},
        {WXK_RETURN, wxMOD_CONTROL | wxMOD_SHIFT, 0},
        {WXK_RETURN, wxMOD_NONE, 0},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        Key(c.key, c.modifiers);
        // Both requests are summed so that a case expecting nothing fails whichever of the two is
        // sent.
        const int own = recorder.Count(wxEVT_ALB_DELETE_KEY) + recorder.Count(wxEVT_ALB_ADD_DIALOGUE_KEY);
        if (c.expected == 0) {
            EXPECT_EQ(own, 0) << c.key << " " << c.modifiers;
        } else {
            EXPECT_EQ(recorder.Count(c.expected), 1) << c.key << " " << c.modifiers;
        }
    }
    // Keys the list does not use reach the window above it.
    int seen = 0;
    // wxWidgets does not pass key down events up to parent windows by itself, so the frame sees
    // F11 only because the box hands it on. The handler skips the event to leave further
    // processing undisturbed.
    frame->Bind(wxEVT_KEY_DOWN, [&seen](wxKeyEvent& event) {
        seen += event.GetKeyCode() == WXK_F11;
        event.Skip();
    });
    Key(WXK_F11, wxMOD_NONE);
    EXPECT_EQ(seen, 1);
}

TEST_F(ActionListTest, CtrlWheelZoomsTheSummaryFontButNeverBelowEightPoints)
{
    Read(kDialogueWaitDialogue);
    // A delta of 120 is one full notch, so a rotation of 60 is half a notch.
    auto wheel = [this](int rotation, bool ctrl) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetControlDown(ctrl);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    };
    wheel(120, true);
    EXPECT_EQ(box->GetListFont().GetPointSize(), 11);
    // Half notches add up before the font changes.
    wheel(60, true);
    EXPECT_EQ(box->GetListFont().GetPointSize(), 11);
    // The second half completes the notch: 60 + 60 = 120, one point more, from 11 to 12.
    wheel(60, true);
    EXPECT_EQ(box->GetListFont().GetPointSize(), 12);
    // Without Ctrl the wheel leaves the font size alone.
    wheel(-120, false);
    EXPECT_EQ(box->GetListFont().GetPointSize(), 12);
    // Ten notches down from 12 would reach 2 points; the size stops at 8 instead.
    for (int i = 0; i < 10; ++i) wheel(-120, true);
    EXPECT_EQ(box->GetListFont().GetPointSize(), 8);
    // The line height is read anew here, so this shows that the rows were measured again with the
    // smaller font.
    EXPECT_EQ(box->GetRowHeight(3), static_cast<wxCoord>(box->GetLineHeight() + 18));
    // The lower limit also holds when a font is set directly: 3 points become 8.
    box->SetListFont(wxFont(wxFontInfo(3)));
    EXPECT_EQ(box->GetListFont().GetPointSize(), 8);
}

TEST_F(ActionListTest, CopyTwoRowsAndPasteAfterTheSelectedOneThenCutClearsTheInspector)
{
    Read(kDialogueWaitDialogue);
    ListRecorder recorder(box);
    // Two rows that are not neighbours, so the wait between them must stay out of the copied text.
    SelectRows({0, 2});
    Key('C', wxMOD_CONTROL);
    const std::string text = ClipboardText();
    EXPECT_NE(text.find("<Tessivo project-uid=\"77\">"), std::string::npos) << text;
    // Copying only reads the list and must not mark the project.
    EXPECT_FALSE(app->IsModified());

    SelectRows({1});
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(Describe("phrase"), (std::vector<std::string>{"say:A", "wait:", "say:A", "say:B", "say:B"}));
    // The paste goes in after row 1, so the two new actions take rows 2 and 3, and the original B
    // moves to row 4.
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({2, 3}));
    EXPECT_TRUE(app->IsModified());
    EXPECT_EQ(recorder.Count(wxEVT_ALB_BEFORE_PASTE), 1);
    // One selection event covers the whole paste, not one for each action.
    ASSERT_EQ(recorder.Count(wxEVT_LISTBOX), 1);
    // New objects, not the copied ones.
    EXPECT_NE(List()->GetAt(2), List()->GetAt(0));

    // The paste marked the project, so the flag is reset to let the cut show its own effect.
    app->SetModified(false);
    SelectRows({2});
    recorder.inspected.clear();
    Key('X', wxMOD_CONTROL);
    EXPECT_EQ(recorder.Count(wxEVT_ALB_BEFORE_CUT), 1);
    // Exactly one announcement, and it is null: the inspector must not keep showing an action that
    // the cut removes.
    EXPECT_EQ(recorder.inspected, std::vector<hcPropertyOwner*>({nullptr}));
    EXPECT_EQ(Describe("phrase"), (std::vector<std::string>{"say:A", "wait:", "say:B", "say:B"}));
    EXPECT_TRUE(box->GetSelectedRows().empty());
    EXPECT_TRUE(app->IsModified());
    // The cut replaced the clipboard text with the row it removed, the pasted copy of A.
    EXPECT_NE(ClipboardText().find("phrase=\"A\""), std::string::npos);

    // Pasting with only the insert row selected appends and selects exactly the pasted action.
    SelectRows({4});
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(Describe("phrase").back(), "say:A");
    // Four actions were left, so row 4 was the insert row. The pasted action takes that place and
    // the insert row moves to 5.
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({4}));
    // Copying with only the insert row selected leaves the clipboard as it was.
    SelectRows({5});
    Key('C', wxMOD_CONTROL);
    EXPECT_NE(ClipboardText().find("phrase=\"A\""), std::string::npos);
}

TEST_F(ActionListTest, PasteIntoAScreenListInsertsNothingItCannotHoldAndSaysWhy)
{
    Read(kDialogueWaitDialogue);
    // Copies say, wait and say; of these a screen list takes only the wait.
    SelectRows({0, 1, 2});
    Key('C', wxMOD_CONTROL);
    tesActionList screen;
    screen.SetScreenList(true);
    screen.Append(ActionRegistry::Get()->Create("wait"));
    box->SetActionList(&screen);
    app->SetModified(false);
    ListRecorder recorder(box);
    SelectRows({0});
    std::string message, caption;
    // wxTEST_DIALOG answers the message box raised by the key press and fails the test if none
    // appears, so it also proves that the user is told.
    wxTEST_DIALOG(Key('V', wxMOD_CONTROL), AnswerMessage(wxID_OK, &message, &caption));
    EXPECT_EQ(message, "2 actions cannot be used on a screen.");
    EXPECT_EQ(caption, "Paste");
    // Only the wait fits; it alone is selected, after the selected row.
    ASSERT_EQ(screen.GetCount(), 2u);
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({1}));
    EXPECT_TRUE(app->IsModified());

    // Nothing that fits: nothing inserted, nothing selected, not modified.
    ASSERT_TRUE(SetClipboardText("<Tessivo><Action type=\"say\" phrase=\"x\"/></Tessivo>"));
    app->SetModified(false);
    recorder.events.clear();
    wxTEST_DIALOG(Key('V', wxMOD_CONTROL), AnswerMessage(wxID_OK, &message));
    EXPECT_EQ(message, "1 action cannot be used on a screen.");
    EXPECT_EQ(screen.GetCount(), 2u);
    // The row selected before is not restored: a paste that inserts nothing still ends with an
    // empty selection.
    EXPECT_TRUE(box->GetSelectedRows().empty());
    EXPECT_FALSE(app->IsModified());
    EXPECT_EQ(recorder.Count(wxEVT_LISTBOX), 0);
    // The screen list is a local, so the box lets go of it before it goes out of scope.
    box->SetActionList(nullptr);
}

TEST_F(ActionListTest, ClipboardTextThatHoldsNoActionsChangesNothingAndSaysSo)
{
    Read(kDialogueWaitDialogue);
    struct Case
    {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"plain words & <markup", "not a list of actions"},
        {"<!DOCTYPE x [<!ENTITY e \"boom\">]><Tessivo><Action type=\"wait\"/></Tessivo>", "document type"},
        {"<Other/>", "holds no actions"},
    };
    // Each text is refused as a whole, for its own reason. Unlike a paste whose actions do not fit
    // the list, a refused text keeps the selection on row 1.
    for (const Case& c : cases) {
        ASSERT_TRUE(SetClipboardText(c.text));
        SelectRows({1});
        std::string message;
        wxTEST_DIALOG(Key('V', wxMOD_CONTROL), AnswerMessage(wxID_OK, &message));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(Types(), "say,wait,say");
        EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({1}));
        EXPECT_FALSE(app->IsModified());
    }
    // Unknown types are skipped and counted; the rest arrive in order.
    ASSERT_TRUE(SetClipboardText("<Tessivo><Action type=\"nonsense\"/><Action type=\"wait\"/><Note/>"
                                 "<Action/><Action type=\"label\" name=\"L\"/></Tessivo>"));
    SelectRows({2});
    std::string message;
    wxTEST_DIALOG(Key('V', wxMOD_CONTROL), AnswerMessage(wxID_OK, &message));
    // The two are the "nonsense" type and the Action without a type. The Note element is no
    // action, so it is passed over without being counted.
    EXPECT_EQ(message, "2 actions skipped: unknown type or unreadable.");
    EXPECT_EQ(Types(), "say,wait,say,wait,label");
    // Pasted after row 2, the wait and the label take rows 3 and 4.
    EXPECT_EQ(box->GetSelectedRows(), std::vector<int>({3, 4}));
}

TEST_F(ActionListTest, PasteFromAnotherProjectKeepsTheActionsAndWarnsOnceAboutWhatDoesNotResolve)
{
    Read("<Chapter name=\"One\"><Page name=\"First\" uid=\"10\"><Scene/><Action type=\"wait\"/></Page>"
         "<Page name=\"Second\" uid=\"11\"><Scene/></Page></Chapter>");
    // Page 11 exists in the project and page 99 does not, so the warning can be checked for naming
    // one and leaving out the other.
    const std::string actions = "<Action type=\"goto\" page-uid=\"11\"/><Action type=\"goto\" page-uid=\"99\"/>"
                                "<Action type=\"goto-label\" label=\"Nowhere\"/>";
    // From this project: no warning, even for a page that does not exist.
    ASSERT_TRUE(SetClipboardText("<Tessivo project-uid=\"77\">" + actions + "</Tessivo>"));
    LogCapture log;
    // With nothing selected the paste goes to the end: one action and three pasted make 4, and the
    // second paste makes 7.
    box->DeselectAll();
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(log.Count("another project"), 0);
    ASSERT_EQ(List()->GetCount(), 4u);

    ASSERT_TRUE(SetClipboardText("<Tessivo project-uid=\"5\">" + actions + "</Tessivo>"));
    box->DeselectAll();
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(List()->GetCount(), 7u);
    // Several unresolved references still share a single warning.
    ASSERT_EQ(log.Count("another project"), 1);
    std::string warning;
    for (const std::string& line : log.lines)
        if (line.find("another project") != std::string::npos) warning = line;
    EXPECT_NE(warning.find("page 99"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("page 11"), std::string::npos) << warning;
}

TEST_F(ActionListTest, AnEditedActionIsMeasuredAloneAndOnlyOnceTheListShows)
{
    Read(kDialogueWaitDialogue);
    const int line = box->GetLineHeight();
    tesAction* first = List()->GetAt(0);
    // Loads 500 characters of text straight into the action. The list is not told, so its rows
    // keep their old heights until a measurement is asked for.
    auto lengthen = [](tesAction* action) {
        hcXML xml("Action");
        std::string phrase;
        for (int i = 0; i < 100; ++i) phrase += "long ";
        xml.SetString("phrase", phrase);
        action->Load(&xml);
    };
    lengthen(first);
    lengthen(List()->GetAt(2));
    box->MeasureAction(first);
    EXPECT_EQ(box->GetRowHeight(0), 3 * line + 4 + 18);
    // The other edited action keeps its row until it is measured itself.
    EXPECT_EQ(box->GetRowHeight(2), line + 4 + 18);

    frame->Hide();
    editortest::YieldUntil([this] { return !box->IsShownOnScreen(); });
    // While the box is hidden the request is only remembered, so the height checked next is still
    // the old one.
    box->MeasureAction(List()->GetAt(2));
    EXPECT_EQ(box->GetRowHeight(2), line + 4 + 18);
    frame->Show();
    // The postponed measurement may come some time after Show, so the height is polled instead of
    // checked once.
    EXPECT_TRUE(editortest::YieldUntil([&] { return box->GetRowHeight(2) == 3 * line + 4 + 18; }));
}
