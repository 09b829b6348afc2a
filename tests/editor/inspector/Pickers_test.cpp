// The dynamic-value pickers: list and tree drop-downs, the file picker's stored paths, and a pick whose owner
// callback rebuilds the inspector under the picker.
#include "InspectorTestSupport.h"

#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "editor/app/RootFolder.h"
#include "editor/inspector/properties/DynamicPicker.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicProvider.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace inspectortest;

namespace {

namespace fs = std::filesystem;

// Spells one folder in three ways, and the tree has to file Rain, Tide and Wind under a single
// Calm.
struct AudioTree : tesPropDynamicTreeProvider
{
    void Populate() override
    {
        ClearTree();
        AddTreeNode("Music/Calm", "Rain");
        AddTreeNode("music\\calm\\", "Tide");
        AddTreeNode("Effects", "Bell");
        AddTreeNode("MUSIC\\Calm", "Wind");
        // Turns the collected nodes into entries. "(None)" is added after them and still comes
        // first at the top level of the tree.
        AddTreeEntries();
        AddChoice("(None)", "");
    }
};

struct Scripts : tesPropDynamicProvider<std::string>
{
    // Counts "(None)" as well: 3 gives "(None)", "Script 1" and "Script 2". The number is read
    // each time the list is filled, so a test can change it between two openings.
    int choices = 3;
    Scripts() : tesPropDynamicProvider<std::string>(KindList) {}
    void Populate() override
    {
        ClearChoices();
        AddChoice("(None)", "");
        for (int i = 1; i < choices; ++i) AddChoice("Script " + std::to_string(i), "script_" + std::to_string(i));
    }
};

struct Files : tesPropDynamicProvider<std::string>
{
    Files() : tesPropDynamicProvider<std::string>(KindFile) {}
    // Nothing to fill in: a file row gets its value from the file chooser, and the filter below is
    // what that chooser is given.
    void Populate() override {}
    std::string GetFileFilter() const override { return "Video|*.wmv"; }
};

// A "Video" file row bound to `video`.
void AddVideoRow(hcPropertySet* set, std::string& video)
{
    auto* row = new tesPropDynamic("Video", video, new Files());
    // The bind is attached to the row through its constructor argument, so no pointer to it is
    // kept here. It writes to video by address, so the string must outlive the row.
    new hcPropertyBind<std::string>(row, &video, nullptr, nullptr);
    set->AddProperty(row);
}

struct PickersTest : testing::Test
{
    // A fresh frame and pane for each test. As a member it outlives the test body, so an Owner
    // declared there is destroyed first and announces that to the pane.
    PaneFrame host;
    PropertyPane* pane() { return host.pane; }
    wxDynamicPropComboBox* Box(const std::string& name) { return FindRow(pane(), name).Get<wxDynamicPropComboBox>(); }
};

TEST_F(PickersTest, TreeFilesEverySpellingOfAFolderOnceAndNoneStoresEmpty)
{
    // Declared before owner so that it is destroyed after it: the owner's destructor makes the
    // pane let go of the rows that are bound to this string.
    std::string audio = "Tide";
    Owner owner;
    owner.fill = [&](hcPropertySet* set) {
        auto* row = new tesPropDynamic("Audio", audio, new AudioTree());
        new hcPropertyBind<std::string>(row, &audio, nullptr, nullptr);
        set->AddProperty(row);
    };
    pane()->SetOwner(&owner);
    wxDynamicPropComboBox* box = Box("Audio");
    ASSERT_NE(box, nullptr);
    box->OnButton();
    auto* picker = dynamic_cast<wxDynamicPropTreeDialog*>(box->GetPicker());
    ASSERT_NE(picker, nullptr);
    wxDynamicPropTreeCtrl* tree = picker->GetTree();

    // Top level: "(None)", folder "Music", folder "Effects"; "Music" holds one folder "Calm" with three entries.
    wxTreeItemIdValue cookie;
    std::vector<wxString> top;
    wxTreeItemId music;
    // Walks the direct children of the hidden root and remembers the Music item for the checks
    // that follow. The cookie carries the position from one call to the next.
    for (wxTreeItemId i = tree->GetFirstChild(tree->GetRootItem(), cookie); i.IsOk(); i = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        top.push_back(tree->GetItemText(i));
        if (tree->GetItemText(i) == "Music") music = i;
    }
    // Each folder appears under the spelling that came first, so it is "Music" although two later
    // nodes write it differently.
    EXPECT_EQ(top, (std::vector<wxString>{"(None)", "Music", "Effects"}));
    ASSERT_TRUE(music.IsOk());
    // With false, only direct children are counted, so Music has one child and the three entries
    // are left to Calm.
    EXPECT_EQ(tree->GetChildrenCount(music, false), 1u);
    wxTreeItemId calm = tree->GetFirstChild(music, cookie);
    EXPECT_EQ(tree->GetItemText(calm), "Calm");
    EXPECT_EQ(tree->GetChildrenCount(calm, false), 3u);
    // Opening the picker selects the entry that holds the current value.
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Tide");
    picker->Activate(music); // a folder picks nothing
    EXPECT_EQ(audio, "Tide");

    // The caption "(None)" stands for an empty stored value. An entry, unlike a folder, also
    // closes the picker, and the box forgets it at once.
    picker->Activate(tree->GetFirstChild(tree->GetRootItem(), cookie)); // "(None)"
    EXPECT_EQ(audio, "");
    EXPECT_EQ(box->GetPicker(), nullptr);
    editortest::YieldOnce();
}

TEST_F(PickersTest, ListDropDownSizesPicksAndClosesWhenTheFocusLeaves)
{
    std::string script = "script_2", other;
    Scripts* provider = nullptr;
    Owner owner([&](hcPropertySet* set) {
        // The provider is remembered while the row is being created, so the test can change its
        // count later. The pointer is good only as long as this row exists.
        auto* row = new tesPropDynamic("Script", script, provider = new Scripts());
        new hcPropertyBind<std::string>(row, &script, nullptr, nullptr);
        set->AddProperty(row);
        set->AddString("Other", &other);
    });
    pane()->SetOwner(&owner);
    wxDynamicPropComboBox* box = Box("Script");
    EXPECT_EQ(box->GetDisplayValue(), "script_2"); // never populated: the raw value

    // A row takes 16 pixels and the frame 2, up to six rows: 2 choices give 34, 5 give 82, 6 give
    // 98, and 20 stay at 98.
    for (const auto& [count, height] : std::vector<std::pair<int, int>>{{1, 18}, {2, 34}, {5, 82}, {6, 98}, {20, 98}}) {
        // Has to be set before the click, since opening the drop-down is what fills the list.
        provider->choices = count;
        box->OnButton();
        ASSERT_NE(box->GetPicker(), nullptr);
        EXPECT_EQ(box->GetPicker()->GetSize().y, height) << count;
        box->OnButton(); // a second click closes it
        EXPECT_EQ(box->GetPicker(), nullptr);
    }
    provider->choices = 3;
    box->OnButton();
    auto* list = dynamic_cast<wxDynamicPropListDialog*>(box->GetPicker());
    ASSERT_NE(list, nullptr);
    // Rows count from 0 and row 0 is "(None)", so row 1 stores script_1. The list has been filled
    // by now, so the box can show the caption where it showed the raw value before.
    list->PickRow(1);
    EXPECT_EQ(script, "script_1");
    EXPECT_EQ(box->GetDisplayValue(), "Script 1");
    editortest::YieldOnce();

    // Focus moved to another row closes the open drop-down within 200 ms.
    box->OnButton();
    wxDynamicPropDialogBase* open = box->GetPicker();
    ASSERT_NE(open, nullptr);
    // Wait until the drop-down is really on screen. Otherwise the wait for it to be hidden could
    // succeed at once and prove nothing.
    editortest::YieldUntil([&] { return open->IsShown(); }, 1000);
    FindRow(pane(), "Other").Get<wxTextCtrl>()->SetFocus();
    const wxLongLong start = wxGetLocalTimeMillis();
    EXPECT_TRUE(editortest::YieldUntil([&] { return !open->IsShown(); }, 1000));
    // The limit is 200 ms plus 50 ms of slack for the event loop.
    EXPECT_LE((wxGetLocalTimeMillis() - start).GetValue(), 200 + 50);
}

// A pick whose owner callback re-selects another owner: the inspector rebuilds while the picker's
// notification is still being handled.
TEST_F(PickersTest, APickThatReselectsTheOwnerFreesNothingInUse)
{
    std::string script;
    // Created before owner and passed to the callback as its data, so it is still alive whenever
    // an edit of the first owner's row calls back.
    Owner second([](hcPropertySet* set) { set->AddTitle("Second"); });
    struct Reselect
    {
        // Runs inside the commit of the picked value. It makes the pane show the second owner
        // while the picker, the box and the property that was just written are still in use
        // further up the call stack.
        static void Edited(hcProperty*, void* data)
        {
            hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected,
                                                 static_cast<hcPropertyOwner*>(data));
        }
    };
    Owner owner([&](hcPropertySet* set) {
        auto* row = new tesPropDynamic("Script", script, new Scripts());
        new hcPropertyBind<std::string>(row, &script, &Reselect::Edited, &second);
        set->AddProperty(row);
    });
    pane()->SetOwner(&owner);
    wxDynamicPropComboBox* box = Box("Script");
    box->OnButton();
    auto* list = dynamic_cast<wxDynamicPropListDialog*>(box->GetPicker());
    ASSERT_NE(list, nullptr);
    // Stores the value and then calls back, so the rebuild happens before PickRow returns. The old
    // rows must stay in memory until this call has unwound.
    list->PickRow(2);
    EXPECT_EQ(script, "script_2");
    EXPECT_EQ(pane()->GetOwner(), &second);
    // Runs the event loop for 150 ms, so that deferred deletions and ticks happen while the test
    // still watches.
    editortest::YieldUntil([] { return false; }, 150);
    // One title makes one container, so nothing of the first owner's rows is left in the pane.
    ASSERT_EQ(pane()->GetContainers().size(), 1u);
    EXPECT_EQ(pane()->GetContainers()[0]->GetTitle(), "Second");
}

using FilePickerTest = EditorFixture;

TEST_F(FilePickerTest, FilesAreStoredRelativeInsideTheRootAndCopiedOrRefusedOutside)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204080)), nullptr);
    PaneFrame host;
    std::string video;
    Owner owner([&](hcPropertySet* set) { AddVideoRow(set, video); });
    host.pane->SetOwner(&owner);
    wxDynamicPropComboBox* box = FindRow(host.pane, "Video").Get<wxDynamicPropComboBox>();
    ASSERT_NE(box, nullptr);
    const std::string rootFolder = GetRootFolder();
    fs::create_directories(rootFolder + "Assets/Video");
    std::ofstream(rootFolder + "Assets/Video/intro.wmv") << "video";
    // The root folder ends with a separator, so the first parent_path only strips that and the
    // second goes up: /x/root/ becomes /x/root and then /x. The file thus lies next to the root
    // folder.
    const fs::path outside = fs::path(rootFolder).parent_path().parent_path() / "outside.wmv";
    std::ofstream(outside) << "elsewhere";
    // On a POSIX file system this is a single file name with a backslash in it, not a file b.wmv
    // in a folder a.
    const fs::path slashed = fs::path(rootFolder) / "Assets" / "a\\b.wmv";
    std::ofstream(slashed) << "x";
    LogCapture log;
    std::string chosen;
    // Takes the place of the file dialog. The chooser is shared by all boxes and refers to locals
    // of this test, so it has to be reset before the test ends.
    wxDynamicPropComboBox::SetFileChooser([&](const std::string& filter) {
        EXPECT_EQ(filter, "Video|*.wmv");
        return chosen;
    });
    const auto choose = [&](const std::string& path) {
        chosen = path;
        box->OnButton();
    };

    // Inside the root no question is asked: the path is stored relative to the root, with
    // backslashes.
    choose(rootFolder + "Assets/Video/intro.wmv");
    EXPECT_EQ(video, "Assets\\Video\\intro.wmv");

    // Outside the root: declined, nothing stored; accepted, the file is copied into Assets.
    wxTEST_DIALOG(choose(outside.string()), AnswerMessage(wxID_NO));
    // The declined file leaves the earlier value in place instead of clearing it.
    EXPECT_EQ(video, "Assets\\Video\\intro.wmv");
    EXPECT_TRUE(log.Has("outside the root folder"));
    // The accepted file is copied straight into Assets, and the path of the copy is stored, so the
    // project does not depend on the file outside.
    wxTEST_DIALOG(choose(outside.string()), AnswerMessage(wxID_YES));
    EXPECT_EQ(video, "Assets\\outside.wmv");
    EXPECT_TRUE(fs::exists(rootFolder + "Assets/outside.wmv"));

    std::string refusal;
    // Such a name gets a refusal with an OK button only, even though the file lies inside the
    // root, because the stored path could not be told from a nested folder.
    wxTEST_DIALOG(choose(slashed.string()), AnswerMessage(wxID_OK, &refusal));
    EXPECT_NE(refusal.find("contains"), std::string::npos);
    EXPECT_EQ(video, "Assets\\outside.wmv");
    EXPECT_EQ(video.find(".."), std::string::npos);
    wxDynamicPropComboBox::SetFileChooser(nullptr);
    // The file lies outside the fixture's root folder, so the test removes it itself.
    fs::remove(outside);
}

// A message box that runs something while it is up (the inspector's timer ticking under it) and then answers.
class AnswerAfter : public wxExpectModal<wxMessageDialog>
{
public:
    // The answer is passed to the base class and also kept here, because OnInvoked is overridden
    // below and has to return it.
    AnswerAfter(int answer, std::function<void()> during)
        : wxExpectModal<wxMessageDialog>(answer), m_answer(answer), m_during(std::move(during))
    {
    }

protected:
    // Called at the moment the message box would be shown, so the code that opened the box is
    // still on the stack while m_during runs.
    int OnInvoked(wxMessageDialog*) const override
    {
        m_during();
        return m_answer;
    }

private:
    int m_answer;
    std::function<void()> m_during;
};

// While the file dialog, the "outside the folder" question or a refusal is up, the inspector shows another
// owner and its timer ticks: the box that opened the dialog lives on until the dialog has returned, and a
// file chosen for a row that is gone is not stored.
TEST_F(FilePickerTest, ARowOutlivesEveryDialogItsFilePickerOpens)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204080)), nullptr);
    PaneFrame host;
    std::string video;
    Owner owner([&](hcPropertySet* set) { AddVideoRow(set, video); });
    Owner second([](hcPropertySet* set) { set->AddTitle("Second"); });
    const std::string rootFolder = GetRootFolder();
    fs::create_directories(rootFolder + "Assets/Video");
    std::ofstream(rootFolder + "Assets/Video/intro.wmv") << "video";
    const fs::path outside = fs::path(rootFolder).parent_path().parent_path() / "elsewhere.wmv";
    std::ofstream(outside) << "elsewhere";
    const fs::path slashed = fs::path(rootFolder) / "Assets" / "c\\d.wmv";
    std::ofstream(slashed) << "x";

    // Becomes null by itself when the window is destroyed, so it can tell a living box from a
    // freed one without touching freed memory.
    wxWeakRef<wxDynamicPropComboBox> box;
    bool survived = false;
    // Changing the owner retires the row, and the tick would normally free it. With a dialog open
    // the box must survive both, since its OnButton has yet to return.
    const auto tickUnderTheDialog = [&] {
        host.pane->SetOwner(&second);
        host.pane->Tick();
        survived = box.get() != nullptr;
    };
    std::string chosen;
    bool tickInChooser = false;
    // In the first case the pane changes while the file dialog is up, and the path is returned
    // only if the box survived. In the other cases the path is returned at once, so that the
    // message box comes up and does the switching.
    wxDynamicPropComboBox::SetFileChooser([&](const std::string&) {
        if (tickInChooser) tickUnderTheDialog();
        return survived || !tickInChooser ? chosen : std::string();
    });
    struct Case
    {
        const char* name;
        std::string path;
        bool inChooser;
        int answer; // 0: no message box
    };
    // Each case changes the owner at another point of the same click: in the file dialog, in the
    // question about copying, and in the refusal of a name with a backslash.
    const Case cases[] = {{"file dialog", rootFolder + "Assets/Video/intro.wmv", true, 0},
                          {"outside question", outside.string(), false, wxID_YES},
                          {"refusal", slashed.string(), false, wxID_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round ends with the second owner shown, so the first has to be set again and the
        // box looked up anew.
        host.pane->SetOwner(&owner);
        box = FindRow(host.pane, "Video").Get<wxDynamicPropComboBox>();
        ASSERT_TRUE(box);
        survived = false;
        chosen = c.path;
        tickInChooser = c.inChooser;
        if (c.answer == 0)
            box->OnButton();
        else
            wxTEST_DIALOG(box->OnButton(), AnswerAfter(c.answer, tickUnderTheDialog));
        EXPECT_TRUE(survived);
        // The string itself is still alive, but the row that the file was chosen for is gone, so
        // the choice must be dropped.
        EXPECT_EQ(video, "");
        EXPECT_EQ(host.pane->GetOwner(), &second);
        // The next tick, with no dialog up, frees the old rows.
        host.pane->Tick();
        EXPECT_FALSE(box);
    }
    // The question was answered with Yes, yet nothing may be copied: the row had gone before the
    // answer came back.
    EXPECT_FALSE(fs::exists(rootFolder + "Assets/elsewhere.wmv"));
    // The chooser refers to locals of this test and must not be called after they are gone.
    wxDynamicPropComboBox::SetFileChooser(nullptr);
    fs::remove(outside);
}

} // namespace
