// Property sets built by an owner: rows write through their bindings into the owner's members and call the
// owner back once per change, never while the set suppresses notifications.
#include "engine/core/hcColor.h"
#include "engine/core/properties/hcPropAngle.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropInt.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The members are the storage that rows write to, and the callbacks receive the owner itself as
// user data. An owner therefore has to outlive each row bound to it, which is why the tests
// declare it before the set.
class TestOwner : public hcPropertyOwner
{
public:
    std::string name = "Hero";
    std::string notes = "first\nsecond";
    std::string mood = "calm";
    float opacity = 5.0f; // out of its row's range on purpose
    float volume = 0.5f;
    // Just over one full turn: 7.0 - 6.2831855 is about 0.717, so the first refresh has something
    // to wrap.
    float rotation = 7.0f;
    int32_t count = 3;
    int32_t mode = 1;
    bool visible = true;
    hcColor tint{1, 0, 0, 1};

    // Each callback records the label of the row that changed.
    std::vector<std::string> changes;
    // Kept apart from changes because the colour row reports on every refresh, even a suppressed
    // one. In a shared list, the checks that no change was reported would fail straight after
    // Inspect.
    std::vector<std::string> refreshedColors;

    // The binding takes a plain function with an untyped pointer, so the cast is right only if the
    // row was added with a TestOwner as its user data.
    static void OnChanged(hcProperty* property, void* userData)
    {
        static_cast<TestOwner*>(userData)->changes.push_back(property->GetName());
    }
    static void OnColorRefresh(hcProperty* property, void* userData)
    {
        static_cast<TestOwner*>(userData)->refreshedColors.push_back(property->GetName());
    }

    // Call order decides the layout. Rows added before the first title go into the untitled group,
    // and each title opens the group that takes the rows after it.
    void FillPropertySet(hcPropertySet* set) override
    {
        set->AddString("Name", &name, OnChanged, this)->SetBackgroundColor(0xDDFFDD);
        set->AddTitle("Appearance");
        set->AddFloat("Opacity", &opacity, 0.0f, 1.0f, OnChanged, this);
        set->AddBool("Visible", &visible, OnChanged, this);
        set->AddColor("Tint", &tint, OnColorRefresh, this);
        set->AddAngle("Rotation", &rotation, OnChanged, this, false);
        set->AddTitle("Details");
        set->AddLongString("Notes", &notes, OnChanged, this);
        set->AddInt("Count", &count, 0, 10, OnChanged, this);
        // A choice's number is its position: Off is 0, On is 1, Auto is 2. The initial mode of 1
        // therefore reads as "On".
        set->AddEnum("Mode", &mode, OnChanged, this)->AddChoice("Off")->AddChoice("On")->AddChoice("Auto");
        set->AddStringEnum("Mood", &mood, OnChanged, this)->AddChoice("calm")->AddChoice("angry");
        set->AddSlider("Volume", &volume, 0.0f, 1.0f, OnChanged, this);
    }
};

// What the inspector does: fill with notifications suppressed, refresh every row, then switch them on.
std::unique_ptr<hcPropertySet> Inspect(hcPropertyOwner& owner)
{
    auto set = std::make_unique<hcPropertySet>();
    set->SetNotifySuppressed(true);
    owner.FillPropertySet(set.get());
    // Refreshing pulls the members into the rows, and a value that had to be corrected is written
    // back. That counts as a change, so this has to run before notifications are switched on, or
    // "Opacity" and "Rotation" would be logged before any edit.
    set->RefreshAll();
    set->SetNotifySuppressed(false);
    return set;
}

// Linear search over titles and value rows alike; the first match wins when names repeat. It gives
// null for an unknown name, and most callers use the result unchecked, so a misspelt label crashes
// the test rather than failing it.
hcProperty* Row(const hcPropertySet& set, const std::string& name)
{
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i)->GetName() == name) return set.GetAt(i);
    return nullptr;
}

// Title rows are included, so the result shows both the grouping and the order within each group.
std::vector<std::string> Names(const hcPropertySet& set)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < set.GetCount(); ++i) names.push_back(set.GetAt(i)->GetName());
    return names;
}

TEST(PropertySet, OwnerFillsGroupsInOrder)
{
    TestOwner owner;
    auto set = Inspect(owner);
    EXPECT_EQ(Names(*set), (std::vector<std::string>{"Name", "Appearance", "Opacity", "Visible", "Tint", "Rotation",
                                                     "Details", "Notes", "Count", "Mode", "Mood", "Volume"}));
    // Ten value rows plus two title rows. Valid indexes run from 0 to 11, and index 12 gives null
    // instead of reading past the end.
    EXPECT_EQ(set->GetCount(), 12u);
    EXPECT_EQ(set->GetAt(12), nullptr);
    // Row 1 is the "Appearance" title; 9 is the type number that title rows report.
    EXPECT_EQ(set->GetAt(1)->GetType(), 9);
    EXPECT_EQ(Row(*set, "Name")->GetBackgroundColor(), 0xDDFFDDu);
    for (uint32_t i = 0; i < set->GetCount(); ++i) EXPECT_EQ(set->GetAt(i)->GetOwnerSet(), set.get());
}

TEST(PropertySet, RefreshWhileSuppressedConvertsMembersWithoutCallbacks)
{
    TestOwner owner;
    auto set = Inspect(owner);
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_EQ(owner.opacity, 1.0f);                   // clamped and written back
    EXPECT_FLOAT_EQ(owner.rotation, 7.0f - 6.2831855f); // wrapped and written back
    EXPECT_EQ(Row(*set, "Opacity")->GetFloat(), 1.0f);
    // The row turns the member's number 1 into the label of the second choice.
    EXPECT_EQ(Row(*set, "Mode")->ToString(), "On");
    // Colour rows have no binding; refreshing calls their refresh callback.
    EXPECT_EQ(owner.refreshedColors, (std::vector<std::string>{"Tint"}));
}

TEST(PropertySet, EditsWriteThroughAndCallBackOncePerChange)
{
    TestOwner owner;
    auto set = Inspect(owner);

    Row(*set, "Name")->SetFromString("Villain");
    Row(*set, "Opacity")->SetFromString("0.25");
    // Opacity is at 0.25 here, so the integer 4 becomes 4.0 and is clamped to 1.0. The row must
    // report the final value only, not the conversion and the clamp separately.
    Row(*set, "Opacity")->SetInt(4); // converts, clamps and notifies once
    Row(*set, "Visible")->SetBool(false);
    // Above the row's range of 0 to 10, so the member receives 10.
    Row(*set, "Count")->SetFromString("15");
    Row(*set, "Notes")->SetFromString("third");
    // Angle text is in degrees while the member holds radians: "90" arrives as about 1.5708.
    Row(*set, "Rotation")->SetFromString("90");
    Row(*set, "Volume")->SetFloat(0.75f);
    // Not one of the row's choices. A string choice row still passes typed text to its member, so
    // the choices are suggestions rather than a limit.
    Row(*set, "Mood")->SetFromString("sleepy");

    EXPECT_EQ(owner.name, "Villain");
    EXPECT_EQ(owner.opacity, 1.0f);
    EXPECT_FALSE(owner.visible);
    EXPECT_EQ(owner.count, 10);
    EXPECT_EQ(owner.notes, "third");
    EXPECT_FLOAT_EQ(owner.rotation, 3.1415927f / 2.0f);
    EXPECT_EQ(owner.volume, 0.75f);
    EXPECT_EQ(owner.mood, "sleepy");
    // Nine edits give nine entries in the order they were made. Opacity appears twice because 0.25
    // and the clamped 1.0 are separate changes.
    EXPECT_EQ(owner.changes, (std::vector<std::string>{"Name", "Opacity", "Opacity", "Visible", "Count", "Notes",
                                                       "Rotation", "Volume", "Mood"}));
}

TEST(PropertySet, SuppressedEditsReachMembersSilently)
{
    TestOwner owner;
    auto set = Inspect(owner);
    set->SetNotifySuppressed(true);
    // Suppression silences the callback, not the write: -4 is clamped to 0 and still reaches the
    // member.
    Row(*set, "Count")->SetInt(-4);
    set->RefreshAll();
    EXPECT_EQ(owner.count, 0);
    EXPECT_TRUE(owner.changes.empty());
    set->SetNotifySuppressed(false);
    // Only this edit is reported. The change made during suppression is not queued and replayed
    // when notifications return.
    Row(*set, "Count")->SetInt(6);
    EXPECT_EQ(owner.count, 6);
    EXPECT_EQ(owner.changes, (std::vector<std::string>{"Count"}));
}

// A choice row can be set by number or by text, but its binding listens to just one of the two.
// For an enum the number reaches the member; for a string enum the text does. The other way in
// moves the row alone.
TEST(PropertySet, ChoiceRowsUpdateMembersOnlyThroughTheirEventSlots)
{
    TestOwner owner;
    auto set = Inspect(owner);
    hcProperty* mode = Row(*set, "Mode");
    // Text moves the row from 1 to 2, while the member stays at 1 and no callback runs.
    mode->SetFromString("Auto");
    EXPECT_EQ(mode->GetInt(), 2);
    EXPECT_EQ(owner.mode, 1);
    EXPECT_TRUE(owner.changes.empty());
    // Numbers are not checked against the three choices, so 7 is stored and written through. Only
    // the conversion to text shows that no label exists for it.
    mode->SetInt(7);
    EXPECT_EQ(owner.mode, 7);
    EXPECT_EQ(mode->ToString(), "##OUT_OF_BOUNDS##");
    // Matching is case-sensitive. "auto" is not "Auto", and text without a match puts the row at
    // choice 0.
    mode->SetFromString("auto");
    EXPECT_EQ(mode->GetInt(), 0);

    hcProperty* mood = Row(*set, "Mood");
    // The mirror case: the number selects "angry" in the row, but the string member keeps "calm".
    mood->SetInt(1);
    EXPECT_EQ(mood->ToString(), "angry");
    EXPECT_EQ(owner.mood, "calm");
    EXPECT_EQ(owner.changes, (std::vector<std::string>{"Mode"}));
}

TEST(PropertySet, TitlesReopenEarlierGroups)
{
    hcPropertySet set;
    float v = 0;
    hcProperty* transform = set.AddTitle("Transform");
    set.AddFloat("x", &v, 0, 1);
    set.AddFloat("y", &v, 0, 1);
    set.AddFloat("z", &v, 0, 1);
    set.AddTitle("Appearance");
    set.AddFloat("a", &v, 0, 1);
    set.AddFloat("b", &v, 0, 1);
    // A repeated title adds no second row. It returns the existing one and makes its group current
    // again, so "w" lands after "z" and ahead of "Appearance".
    EXPECT_EQ(set.AddTitle("Transform"), transform);
    set.AddFloat("w", &v, 0, 1);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"Transform", "x", "y", "z", "w", "Appearance", "a", "b"}));
    EXPECT_EQ(set.GetCount(), 8u);
}

TEST(PropertySet, UntitledGroupComesFirst)
{
    hcPropertySet fresh;
    EXPECT_EQ(fresh.GetCount(), 0u);
    EXPECT_EQ(fresh.GetAt(0), nullptr);
    // With no untitled rows yet, an empty title does create a title row. The second half of this
    // test shows the other outcome, where the untitled group already has a row to return.
    hcProperty* emptyTitle = fresh.AddTitle("");
    EXPECT_EQ(fresh.GetCount(), 1u);
    EXPECT_EQ(emptyTitle->GetName(), "");
    EXPECT_EQ(emptyTitle->GetType(), 9);

    hcPropertySet set;
    bool b = false;
    // Added before any title, so it starts the untitled group, which stays in front of the titled
    // ones even when it is reopened later.
    hcProperty* early = set.AddBool("early", &b);
    set.AddTitle("Later");
    set.AddBool("late", &b);
    // Reopening the untitled group returns its first row and adds no title row.
    EXPECT_EQ(set.AddTitle(""), early);
    set.AddBool("early too", &b);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"early", "early too", "Later", "late"}));
    EXPECT_EQ(set.GetCount(), 4u);
}

TEST(PropertySet, RemovalsAndReadyMadeRows)
{
    hcPropertySet set;
    std::string text;
    set.AddString("dup", &text);
    // Names need not be unique. Two rows called "dup" let the removal below show which one a
    // lookup by name takes.
    hcProperty* second = set.AddString("dup", &text);
    hcProperty* custom = set.AddTitle("Custom");
    // A null row is refused and leaves the count at 3: two strings and one title.
    EXPECT_EQ(set.AddProperty(nullptr), nullptr);
    EXPECT_EQ(set.GetCount(), 3u);

    EXPECT_TRUE(set.RemoveByName("dup", true));
    // Removal by name takes the first match only, so the second "dup" moves up to index 0.
    EXPECT_EQ(set.GetAt(0), second);
    EXPECT_TRUE(set.RemoveProperty(custom, true));
    EXPECT_FALSE(set.RemoveProperty(custom, false));
    EXPECT_FALSE(set.RemoveByName("missing", true));
    EXPECT_EQ(set.GetCount(), 1u);

    // "Custom" stays the current group without its title row: the hint lands there.
    hcProperty* hint = set.AddProperty(new tesPropMessage("Nothing to show", 1, 0));
    EXPECT_EQ(hint->GetOwnerSet(), &set);
    // The message row has an empty name, which is why the second entry is blank.
    EXPECT_EQ(Names(set), (std::vector<std::string>{"dup", ""}));

    hcProperty* copy = set.AddCopy(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, second);
    EXPECT_EQ(set.AddCopy(nullptr), nullptr);
    EXPECT_EQ(set.GetCount(), 3u);
}

TEST(PropertySet, RowKeptAfterRemovalOutlivesTheSet)
{
    TestOwner owner;
    std::unique_ptr<hcProperty> kept;
    {
        auto set = Inspect(owner);
        hcProperty* count = Row(*set, "Count");
        // Passing false detaches the row without deleting it, and the caller becomes its owner;
        // the unique_ptr takes it over on the next line.
        EXPECT_TRUE(set->RemoveProperty(count, false));
        kept.reset(count);
        EXPECT_EQ(set->GetCount(), 11u);
    }
    // The link back to the set must be cleared on removal. The set is already destroyed here, and
    // the edit below would otherwise ask it whether notifications are suppressed.
    EXPECT_EQ(kept->GetOwnerSet(), nullptr);
    kept->SetInt(4);
    EXPECT_EQ(owner.count, 4);
    EXPECT_EQ(owner.changes, (std::vector<std::string>{"Count"}));
}

TEST(PropertySet, NumbersThatAreNotNumbersLeaveEveryNumericRowAndItsMemberAsTheyWere)
{
    // Typed ("nan", as the C library reads it) or set from another row's float: the row, its member and the
    // owner keep the old value and hear of no change.
    TestOwner owner;
    // Starts inside the range, so the value being protected is an ordinary one and not the result
    // of a clamp.
    owner.opacity = 0.25f;
    auto set = Inspect(owner);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The spellings vary in sign, case, leading space and a bracketed payload because the C
    // library accepts them all as NaN. "Count" covers the conversion from a float to an integer
    // row.
    struct Case
    {
        const char* row;
        std::function<void(hcProperty*)> set;
    } cases[] = {
        {"Opacity", [](hcProperty* p) { p->SetFromString("nan"); }},
        {"Opacity", [](hcProperty* p) { p->SetFromString("-NaN"); }},
        {"Opacity", [nan](hcProperty* p) { p->SetFloat(nan); }},
        {"Volume", [](hcProperty* p) { p->SetFromString(" nan(1)"); }},
        {"Rotation", [](hcProperty* p) { p->SetFromString("nan"); }},
        {"Rotation", [nan](hcProperty* p) { p->SetFloat(nan); }},
        {"Count", [nan](hcProperty* p) { p->SetFloat(nan); }},
    };
    for (const Case& c : cases) {
        hcProperty* row = Row(*set, c.row);
        ASSERT_NE(row, nullptr) << c.row;
        const std::string before = row->ToString();
        // Taken afresh for each case, so a failure points to the row just edited. All four numeric
        // members are compared, since an edit must not disturb the others either.
        const float members[] = {owner.opacity, owner.volume, owner.rotation, float(owner.count)};
        c.set(row);
        EXPECT_EQ(row->ToString(), before) << c.row;
        EXPECT_FALSE(std::isnan(row->GetFloat())) << c.row;
        EXPECT_EQ(owner.opacity, members[0]) << c.row;
        EXPECT_EQ(owner.volume, members[1]) << c.row;
        EXPECT_EQ(owner.rotation, members[2]) << c.row;
        EXPECT_EQ(float(owner.count), members[3]) << c.row;
    }
    EXPECT_EQ(owner.changes, std::vector<std::string>{});
    // A number still goes through.
    Row(*set, "Opacity")->SetFromString("0.5");
    EXPECT_EQ(owner.opacity, 0.5f);
}

TEST(PropertyBind, PushClampsAndCallsBackOnce)
{
    int calls = 0;
    auto countCalls = [](hcProperty*, void* data) { ++*static_cast<int*>(data); };
    float member = 5.0f;
    hcPropFloat property("f", 0.0f, 0.0f, 1.0f);
    // The binding attaches itself to the property when constructed, so its pointer is not kept
    // here.
    new hcPropertyBind<float>(&property, &member, countCalls, &calls);
    // No set is involved, so nothing suppresses the callback. Pulling 5.0 clamps to 1.0 and writes
    // that back, which must count as one change and not two.
    property.Refresh();
    EXPECT_EQ(property.GetFloat(), 1.0f);
    EXPECT_EQ(member, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST(PropertyBind, NullMemberStillCallsBack)
{
    hcProperty* seen = nullptr;
    hcPropString property("s", "");
    new hcPropertyBind<std::string>(&property, nullptr, [](hcProperty* p, void* data) {
        *static_cast<hcProperty**>(data) = p;
    }, &seen);
    // With no member there is nothing to pull, so a refresh leaves the row alone and stays silent.
    // Only the edit below triggers the callback.
    property.Refresh();
    EXPECT_EQ(seen, nullptr);
    property.SetFromString("edited");
    EXPECT_EQ(seen, &property);
    EXPECT_EQ(seen->ToString(), "edited");
}

TEST(PropertyBind, CloneWritesIntoTheSameMember)
{
    int32_t member = 2;
    int calls = 0;
    hcPropInt property("n", 2, 0, 100);
    new hcPropertyBind<int32_t>(&property, &member, [](hcProperty*, void* data) { ++*static_cast<int*>(data); },
                                &calls);
    // Cloning must give the copy its own binding that points at the copy. Sharing one would report
    // edits under the wrong row.
    std::unique_ptr<hcProperty> copy(property.Clone());
    ASSERT_NE(copy->GetBinding(), nullptr);
    EXPECT_NE(copy->GetBinding(), property.GetBinding());
    EXPECT_EQ(copy->GetBinding()->GetProperty(), copy.get());
    copy->SetInt(42);
    EXPECT_EQ(member, 42);
    // Both rows write to one member, but each holds its own value. The original still shows 2
    // after the copy has stored 42.
    EXPECT_EQ(property.GetInt(), 2);
    EXPECT_EQ(calls, 1);
}

TEST(PropertyBind, NewBindingReplacesTheOldOne)
{
    // The starting values make each write visible: writing false shows in second, and writing true
    // would show in first if the old binding were still attached.
    bool first = false;
    bool second = true;
    hcPropBool property("b", false);
    new hcPropertyBind<bool>(&property, &first, nullptr, nullptr);
    new hcPropertyBind<bool>(&property, &second, nullptr, nullptr);
    property.SetBool(false);
    EXPECT_FALSE(second);
    EXPECT_FALSE(first);
    property.SetBool(true);
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
}

class SetWatcher : public hcObserver<hcPropertySet>
{
public:
    int calls = 0;
    void OnPropertiesChanged() override { ++calls; }
};

TEST(PropertySet, NotifyChangedReachesObservers)
{
    hcPropertySet set;
    SetWatcher watcher;
    set.AddObserver(&watcher);
    set.NotifyChanged();
    EXPECT_EQ(watcher.calls, 1);
    // The observer is a local object that the set only points to, so it is detached before it goes
    // out of scope. The second notification confirms that the count stays at 1.
    set.RemoveObserver(&watcher);
    set.NotifyChanged();
    EXPECT_EQ(watcher.calls, 1);
}

// Keeps the selected pointers in order, null included, so the test can tell a cleared selection
// from a missing call.
class InspectorDouble : public hcObserver<hcPropertyNotifier>
{
public:
    int changed = 0;
    std::vector<hcPropertyOwner*> selected;
    void OnPropertiesChanged() override { ++changed; }
    void OnOwnerSelected(hcPropertyOwner* owner) override { selected.push_back(owner); }
};

TEST(PropertyNotifier, SingletonCarriesBothHooks)
{
    // The notifier is shared by the whole process. Destroying it first keeps an instance or
    // observers left by another test out of the checks.
    hcPropertyNotifier::Destroy();
    EXPECT_FALSE(hcPropertyNotifier::Exists());
    hcPropertyNotifier* notifier = hcPropertyNotifier::Get();
    EXPECT_EQ(hcPropertyNotifier::Get(), notifier);

    InspectorDouble inspector;
    TestOwner owner;
    notifier->AddObserver(&inspector);
    notifier->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
    notifier->NotifyAllWith(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, static_cast<hcPropertyOwner*>(&owner));
    // A null owner is passed on to observers like any other selection. The cast is there because a
    // bare nullptr has its own type, not that of the hook's parameter.
    notifier->NotifyAllWith(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, static_cast<hcPropertyOwner*>(nullptr));
    EXPECT_EQ(inspector.changed, 1);
    EXPECT_EQ(inspector.selected, (std::vector<hcPropertyOwner*>{&owner, nullptr}));

    hcPropertyNotifier::Destroy();
    EXPECT_FALSE(hcPropertyNotifier::Exists());
    // Destroying twice is allowed, and the next Get builds a new instance that has none of the
    // former observers.
    hcPropertyNotifier::Destroy();
    EXPECT_NE(hcPropertyNotifier::Get(), nullptr);
    EXPECT_EQ(hcPropertyNotifier::Get()->GetObserverCount(), 0u);
    hcPropertyNotifier::Destroy();
}

} // namespace
