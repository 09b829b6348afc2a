// The inspector pane and its controls on owners described by the tests: every control commits its edits,
// values are converted without wrapping, bad values are shown without being lost, and the pane lets go of an
// owner that is destroyed.
#include "InspectorTestSupport.h"

#include "EditorTestSupport.h"
#include "editor/app/EditorDialogueNotifier.h"
#include "editor/inspector/properties/PropertyEvents.h"
#include "editor/inspector/properties/ConditionEditor.h"
#include "engine/core/properties/tesPropCondition.h"
#include "engine/core/properties/tesPropMessage.h"
#include "story/model/tesCondition.h"
#include "engine/core/hcColor.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cmath>
#include <memory>

using namespace inspectortest;

namespace {

// Shows property sets from test-local owners in an inspector pane and checks both directions: what
// a control displays for a stored value, and what an event on that control writes back. An Owner's
// fill function binds properties to plain variables by pointer, SetOwner builds the rows, and
// FindRow picks one by name for the test to drive. Edits are committed synchronously, while
// rebuilds after change signals wait for the pane's next tick, so tests about rebuilding yield to
// the event loop or call Tick themselves.
struct PropertyControlsTest : testing::Test
{
    PaneFrame host;
    PropertyPane* pane() { return host.pane; }
};

TEST_F(PropertyControlsTest, EveryControlOfALargeGroupCommitsItsEdits)
{
    std::vector<std::string> texts(100);
    std::vector<int32_t> numbers(30);
    // Bytes stand in for booleans because std::vector<bool> packs its bits and could give no bool*
    // to bind to.
    std::vector<char> flags(30);
    // The set keeps the addresses of these elements, so the three vectors must not grow or shrink
    // once the owner is shown.
    Owner owner([&](hcPropertySet* set) {
        set->AddTitle("Many");
        for (size_t i = 0; i < texts.size(); ++i) set->AddString("text" + std::to_string(i), &texts[i]);
        for (size_t i = 0; i < numbers.size(); ++i) set->AddInt("number" + std::to_string(i), &numbers[i], 0, 1000);
        for (size_t i = 0; i < flags.size(); ++i)
            set->AddBool("flag" + std::to_string(i), reinterpret_cast<bool*>(&flags[i]));
    });
    pane()->SetOwner(&owner);
    // One title gives one group, holding all 100 + 30 + 30 = 160 rows.
    ASSERT_EQ(pane()->GetContainers().size(), 1u);

    // Real events sent to the last controls of the group, far past the first 65.
    Row text = FindRow(pane(), "text99");
    ASSERT_TRUE(text);
    text.Get<wxTextCtrl>()->SetValue("late edit"); // emits the text event
    EXPECT_EQ(texts[99], "late edit");
    Row number = FindRow(pane(), "number29");
    number.Get<wxTextCtrl>()->SetValue("120");
    EXPECT_EQ(numbers[29], 120);
    Row flag = FindRow(pane(), "flag29");
    auto* check = flag.Get<wxCheckBox>();
    // wxCheckBox::SetValue changes the box without sending an event, so the click that commits the
    // value is built by hand below.
    check->SetValue(true);
    wxCommandEvent clicked(wxEVT_CHECKBOX, check->GetId());
    // The event's integer is what IsChecked reads; left at 0 the click would report an unticked
    // box.
    clicked.SetInt(1);
    clicked.SetEventObject(check);
    check->ProcessWindowEvent(clicked);
    EXPECT_TRUE(flags[29]);
}

TEST_F(PropertyControlsTest, SlidersAndSwatchesShowValuesWithoutWrapping)
{
    // The three hard cases for a slider, whose positions are integers: a plain fraction, a range
    // whose end of 3e9 already exceeds the largest int (2147483647), and a NaN, which has no
    // position at all.
    float half = 0.5f, huge = 5e8f, wild = std::nanf("");
    hcColor orange(1, 0.5f, 0, 1), navy(0, 0, 0.5f, 1), outOfRange(2.0f, -1.0f, std::nanf(""), 1);
    Owner owner([&](hcPropertySet* set) {
        set->AddSlider("Half", &half, 0, 1);
        set->AddSlider("Huge", &huge, 0, 3e9f);
        set->AddSlider("Wild", &wild, 0, 1);
        set->AddColor("Orange", &orange);
        set->AddColor("Navy", &navy);
        set->AddColor("Out of range", &outOfRange);
    });
    pane()->SetOwner(&owner);

    auto* slider = FindRow(pane(), "Half").Get<wxSlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), 0);
    // The range 0 to 1 becomes 50 steps of 0.02, so 0.5 sits at position 25.
    EXPECT_EQ(slider->GetMax(), 50);
    EXPECT_EQ(slider->GetValue(), 25);
    // Setting the position in code sends no scroll event, so the commit needs the event made
    // below. Position 37 of 50 comes back as 37 / 50 = 0.74.
    slider->SetValue(37);
    wxScrollEvent moved(wxEVT_SCROLL_CHANGED, slider->GetId(), 37);
    moved.SetEventObject(slider);
    slider->ProcessWindowEvent(moved);
    EXPECT_FLOAT_EQ(half, 0.74f);

    auto* big = FindRow(pane(), "Huge").Get<wxSlider>();
    EXPECT_EQ(big->GetMax(), std::numeric_limits<int>::max()); // saturated, not negative
    EXPECT_GT(big->GetValue(), 0);
    EXPECT_EQ(FindRow(pane(), "Wild").Get<wxSlider>()->GetValue(), 0);
    EXPECT_TRUE(std::isnan(wild)); // shown, not written back

    // Components are clamped to 0..1 and then truncated: 0.5 * 255 = 127.5 gives 127, or 7F. In
    // the last row 2 becomes 255, while -1 and NaN become 0. The caption's colour follows the
    // background, black on the bright orange and white on navy and pure red.
    struct Swatch
    {
        const char* name;
        wxColour colour;
        wxColour caption;
        const char* text;
    } swatches[] = {{"Orange", wxColour(255, 127, 0), *wxBLACK, "#FF7F00"},
                    {"Navy", wxColour(0, 0, 127), *wxWHITE, "#00007F"},
                    {"Out of range", wxColour(255, 0, 0), *wxWHITE, "#FF0000"}};
    for (const Swatch& s : swatches) {
        auto* swatch = FindRow(pane(), s.name).Get<wxColorCtrl>();
        ASSERT_NE(swatch, nullptr) << s.name;
        EXPECT_EQ(swatch->GetColour(), s.colour) << s.name;
        EXPECT_EQ(wxColorCtrl::GetTextColour(swatch->GetColour()), s.caption) << s.name;
        EXPECT_EQ(swatch->GetCaption(), s.text) << s.name;
    }
    EXPECT_FLOAT_EQ(outOfRange.r, 2.0f); // the stored colour is left as it was
}

TEST_F(PropertyControlsTest, BadValuesAreShownWithoutBeingLost)
{
    // With two choices the valid indices are 0 and 1. Showing the row must neither select a choice
    // nor move the 7 to a valid index.
    int32_t index = 7; // names no choice
    std::string free = "Unknown", picked = "Left", huge(1 << 20, 'x');
    Owner owner([&](hcPropertySet* set) {
        set->AddEnum("Mode", &index)->AddChoice("A")->AddChoice("B");
        set->AddStringEnum("Align", &free)->AddChoice("Left")->AddChoice("Right");
        set->AddStringEnum("Fixed", &picked)->AddChoice("Left")->AddChoice("Right")->SetReadOnly(true);
        set->AddString("Huge", &huge);
    });
    // The capture has to exist before SetOwner, because the warning about the long text is logged
    // while the rows are built.
    LogCapture log;
    pane()->SetOwner(&owner);

    auto* mode = FindRow(pane(), "Mode").Get<wxComboBox>();
    EXPECT_EQ(mode->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(FindRow(pane(), "Align").Get<wxComboBox>()->GetValue(), "Unknown");
    auto* fixed = FindRow(pane(), "Fixed").Get<wxComboBox>();
    EXPECT_TRUE(fixed->HasFlag(wxCB_READONLY));
    EXPECT_EQ(fixed->GetValue(), "Left");

    // A 1 MB text in a one-line box: shown cut, read-only, and the value stays whole.
    Row row = FindRow(pane(), "Huge");
    auto* box = row.Get<wxTextCtrl>();
    EXPECT_FALSE(box->IsEditable());
    EXPECT_LT(box->GetValue().length(), huge.size());
    EXPECT_TRUE(log.Has("too long to edit"));
    // A refresh loads the controls again from the values. The size check after it would catch the
    // shortened text being written back over the full string.
    pane()->RefreshValues();
    EXPECT_EQ(huge.size(), size_t(1 << 20));

    // Choosing a choice and typing into the editable drop-down commit.
    mode->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, mode->GetId());
    chosen.SetInt(1);
    chosen.SetEventObject(mode);
    mode->ProcessWindowEvent(chosen);
    EXPECT_EQ(index, 1);
    // No event is built here, since setting the text of an editable combo box sends one itself.
    // "Centre" is neither of the choices and is stored all the same.
    FindRow(pane(), "Align").Get<wxComboBox>()->SetValue("Centre");
    EXPECT_EQ(free, "Centre");
}

TEST_F(PropertyControlsTest, RowsJoinGroupsCollapseAndMessagesBreakNoGroup)
{
    Vector2 v{1, 2};
    float a = 0, b = 0, c = 0;
    // Four groups come out of three titles, because "Loose" stands before the first title and gets
    // an untitled group of its own. "Empty" keeps its group although it has no properties.
    Owner owner([&](hcPropertySet* set) {
        set->AddFloat("Loose", &a, 0, 10);
        set->AddTitle("Transform");
        set->AddFloat("Position", &v.x, -100, 100)->SetOption(2);
        set->AddFloat("", &v.y, -100, 100);
        set->AddFloat("", &b, -100, 100);
        set->AddProperty(new tesPropMessage("Hint text", 3, 0));
        set->AddFloat("After", &c, 0, 1);
        set->AddTitle("Empty");
        set->AddTitle("Scripted events");
        set->AddFloat("Hidden", &c, 0, 1);
    });
    pane()->SetOwner(&owner);
    const auto& groups = pane()->GetContainers();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->GetTitle(), "");
    // The four are Position, the two unnamed floats and "After"; the message is not counted as a
    // control.
    EXPECT_EQ(groups[1]->GetControls().size(), 4u); // "After" joins the group above the balloon
    // One caption for the three joined controls.
    EXPECT_EQ(groups[1]->GetRowWindows().size(), 4u + 2u);
    // Nothing in the test collapses this group: it starts collapsed, while "Transform" starts
    // open.
    EXPECT_TRUE(groups[3]->IsCollapsed());
    EXPECT_FALSE(groups[1]->IsCollapsed());

    wxPropertyContainer* transform = groups[1];
    transform->SetCollapsed(true);
    // The new height is read only after the event loop has run once, which gives the layout a
    // chance to finish.
    editortest::YieldOnce();
    EXPECT_EQ(transform->GetSize().y, transform->GetTitleHeight() + 2);
    for (wxWindow* w : transform->GetRowWindows()) EXPECT_FALSE(w->IsShown());
    // The pane records collapsed groups by title, so the entry has to appear on collapsing and
    // vanish again on expanding.
    EXPECT_EQ(pane()->GetCollapsedGroups().count("Transform"), 1u);
    transform->SetCollapsed(false);
    editortest::YieldOnce();
    EXPECT_EQ(pane()->GetCollapsedGroups().count("Transform"), 0u);
}

TEST_F(PropertyControlsTest, ChangeSignalsCoalesceIntoOneRebuildAndSameOwnerKeepsRows)
{
    float x = 1;
    Owner owner([&](hcPropertySet* set) { set->AddFloat("X", &x, -10, 10); });
    pane()->SetOwner(&owner);
    // Taken after the first build, so the checks below count only what the signals cause.
    const unsigned built = pane()->GetRebuildCount();
    // Selecting the owner that is already shown must leave its rows alone.
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, &owner);
    EXPECT_EQ(pane()->GetRebuildCount(), built);
    for (int i = 0; i < 1000; ++i) hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
    pane()->GetPropertySet()->NotifyChanged();
    // Checked before the event loop runs: a rebuild done directly inside a notification would
    // already show in the count.
    EXPECT_EQ(pane()->GetRebuildCount(), built);
    EXPECT_TRUE(editortest::YieldUntil([&] { return pane()->GetRebuildCount() == built + 1; }, 1000));
    // The condition is never true, so the loop runs for the full wait and a second, unwanted
    // rebuild would have time to happen.
    editortest::YieldUntil([] { return false; }, 250);
    EXPECT_EQ(pane()->GetRebuildCount(), built + 1);
}

TEST_F(PropertyControlsTest, AnOwnerDestroyedWhileShownIsLetGoOf)
{
    auto owner = std::make_unique<Owner>();
    std::string name = "Hero";
    owner->fill = [&](hcPropertySet* set) { set->AddString("Name", &name); };
    pane()->SetOwner(owner.get());
    ASSERT_TRUE(FindRow(pane(), "Name"));
    pane()->GetPropertySet()->NotifyChanged(); // a refill pending on the next tick
    owner.reset();
    // There is no yield between the reset and this check, so the pane has to drop its pointer
    // during the owner's destruction and not on a later tick.
    EXPECT_EQ(pane()->GetOwner(), nullptr);
    EXPECT_EQ(pane()->GetShownEmptyText(), "\n\nNo properties");
    editortest::YieldUntil([] { return false; }, 250); // the tick must not refill a freed owner
    EXPECT_EQ(pane()->GetOwner(), nullptr);
}

// An edit whose owner callback destroys the owner (and so the rows) from inside the control's handler.
TEST_F(PropertyControlsTest, AnEditThatDestroysItsOwnerDoesNotFreeTheControlUnderIt)
{
    struct SelfDestructing : Owner
    {
        std::string text;
        std::unique_ptr<SelfDestructing>* holder = nullptr;
        // The object deletes itself here through the pointer that owns it, so nothing may touch
        // its members once reset has been called.
        static void Edited(hcProperty*, void* data) { static_cast<SelfDestructing*>(data)->holder->reset(); }
    };
    auto owner = std::make_unique<SelfDestructing>();
    owner->holder = &owner;
    // The raw pointer serves both as the bound string's owner and as the callback's data. Both go
    // stale in Edited, while the text box is still handling its event.
    owner->fill = [o = owner.get()](hcPropertySet* set) { set->AddString("Text", &o->text, &SelfDestructing::Edited, o); };
    pane()->SetOwner(owner.get());
    // Everything happens inside this one call: the text event commits "boom", the commit calls
    // Edited, and Edited destroys the owner whose row holds this very box.
    FindRow(pane(), "Text").Get<wxTextCtrl>()->SetValue("boom");
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(pane()->GetOwner(), nullptr);
    editortest::YieldOnce();
    EXPECT_EQ(pane()->GetShownEmptyText(), "\n\nNo properties");
}

// Runs a step while the condition editor is showing modally, then closes it.
class WhileEditing : public wxExpectModalBase<ConditionEditor, WhileEditing>
{
public:
    explicit WhileEditing(std::function<void()> step) : m_step(std::move(step)) {}

protected:
    // wxWidgets calls this in place of the dialog's modal loop, and the returned id becomes the
    // result of ShowModal. The step therefore runs with the code that opened the editor still on
    // the call stack.
    int OnInvoked(ConditionEditor*) const override
    {
        m_step();
        return wxID_OK;
    }

private:
    std::function<void()> m_step;
};

TEST_F(PropertyControlsTest, RowsUnderAnOpenConditionEditorOutliveRebuildsAndTheirOwner)
{
    struct Branch : Owner
    {
        // Held by value, so the condition being edited dies with the branch. As a member of the
        // derived struct it is destroyed before the Owner base.
        tesNullCondition root;
    };
    auto owner = std::make_unique<Branch>();
    owner->fill = [o = owner.get()](hcPropertySet* set) {
        set->AddTitle("Condition");
        set->AddProperty(new tesPropCondition("Condition", &o->root));
    };
    pane()->SetOwner(owner.get());
    Row row = FindRow(pane(), "Condition");
    ASSERT_TRUE(row);
    // A weak reference turns null when its window is destroyed, which lets the test ask whether
    // the container still exists without touching a freed window.
    wxWeakRef<wxWindow> container(row.container);
    // OnClickControl returns only after the editor has closed, so the container must live through
    // both ticks in the step: the first with a rebuild requested, the second with its owner gone.
    wxTEST_DIALOG(row.container->OnClickControl(row.index), WhileEditing([&] {
                      hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
                      pane()->Tick();
                      EXPECT_TRUE(container);
                      owner.reset(); // the branch is deleted while its condition is being edited
                      EXPECT_EQ(pane()->GetOwner(), nullptr);
                      pane()->Tick();
                      EXPECT_TRUE(container); // still hosting the editor
                  }));
    // With the editor closed nothing holds the old rows any more, so the yield and the tick let
    // the postponed cleanup run and the weak reference must be null.
    editortest::YieldOnce();
    pane()->Tick();
    EXPECT_FALSE(container);
    EXPECT_EQ(pane()->GetShownEmptyText(), "\n\nNo properties");
}

TEST_F(PropertyControlsTest, ARowThatAsksForTheFocusGetsIt)
{
    std::string name, phrase;
    Owner owner([&](hcPropertySet* set) {
        set->AddString("Name", &name);
        set->AddLongString("Phrase", &phrase)->SetFocus(true);
    });
    // A window can take the keyboard focus only while its frame is active, so the frame is brought
    // to the front first.
    host.frame->Raise();
    pane()->SetOwner(&owner);
    auto* box = FindRow(pane(), "Phrase").Get<wxTextCtrl>();
    // The focus may arrive some time after the rows are built, so it is polled for. "Phrase" is
    // the second row, so focusing merely the first control would not pass.
    EXPECT_TRUE(editortest::YieldUntil([&] { return wxWindow::FindFocus() == box; }, 1000));
}

TEST_F(PropertyControlsTest, CtrlEnterInATextBoxAsksForADialogueLineOnTheNextTick)
{
    std::string text;
    Owner owner([&](hcPropertySet* set) { set->AddString("Line", &text); });
    pane()->SetOwner(&owner);
    auto* box = FindRow(pane(), "Line").Get<wxTextCtrl>();
    struct Requests : hcObserver<EditorDialogueNotifier>
    {
        int count = 0;
        void OnNewDialogueRequested() override { ++count; }
    } requests;
    EditorDialogueNotifier::Get()->AddObserver(&requests);
    // Ctrl or Alt alone with Enter asks for a line; adding Shift to Ctrl, or pressing Enter alone,
    // does not.
    struct Key
    {
        bool ctrl, alt, shift;
        int expected;
    } keys[] = {{true, false, false, 1}, {false, true, false, 1}, {true, false, true, 0}, {false, false, false, 0}};
    for (const Key& k : keys) {
        requests.count = 0;
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_RETURN;
        down.SetControlDown(k.ctrl);
        down.SetAltDown(k.alt);
        down.SetShiftDown(k.shift);
        down.SetEventObject(box);
        box->ProcessWindowEvent(down);
        EXPECT_EQ(requests.count, 0); // not inside the key's handling
        // The pane's own timer may tick here on a loaded machine; either way the request is made once.
        editortest::YieldOnce();
        pane()->Tick();
        EXPECT_EQ(requests.count, k.expected) << k.ctrl << k.alt << k.shift;
    }
    // The observer is a local variable and must be unregistered before it goes out of scope. The
    // loop above uses only EXPECT checks, so a failure there cannot return early and skip this
    // line.
    EditorDialogueNotifier::Get()->RemoveObserver(&requests);
}

} // namespace
