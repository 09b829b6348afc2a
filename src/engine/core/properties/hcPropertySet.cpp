/*
 * Builds and owns the list of rows that describes an owner. Rows live in titled groups, and the
 * current title decides which group Append extends, so owners call AddTitle before the rows that
 * belong under it. The typed add operations create a row from the member's value, attach a binding
 * and append it; no change callback runs while they do so. Readers see the groups as one flat
 * sequence through GetAt, and m_count must stay equal to the total number of entries.
 */
#include "engine/core/properties/hcPropertySet.h"

#include "engine/core/properties/hcPropTitle.h"
#include "engine/core/properties/hcPropertyBind.h"

namespace {

// A null member gives the type's zero value: 0, false or an empty text.
template <class T>
T ValueOf(const T* member)
{
    return member != nullptr ? *member : T();
}

} // namespace

hcPropertySet::hcPropertySet()
{
    // The untitled group matches the initially empty m_currentTitle, so rows added before the
    // first AddTitle have a group to go to.
    m_groups.push_back(Group());
}

hcPropertySet::~hcPropertySet()
{
    // Deleting a row also deletes its binding, but not the owner's member it points to.
    for (Group& group : m_groups)
        for (hcProperty* property : group.entries) delete property;
}

// The returned pointer leads into m_groups and holds only until another group is pushed, so use it
// at once and do not keep it.
hcPropertySet::Group* hcPropertySet::FindGroup(const std::string& title)
{
    for (Group& group : m_groups)
        if (group.title == title) return &group;
    return nullptr;
}

// Takes ownership of the row and returns it with its concrete type, so that a caller can go on
// with calls such as AddChoice.
template <class Row>
Row* hcPropertySet::Append(Row* property)
{
    property->SetOwnerSet(this);
    // The current title always names a group: groups are never removed.
    FindGroup(m_currentTitle)->entries.push_back(property);
    ++m_count;
    return property;
}

hcProperty* hcPropertySet::AddTitle(const std::string& title)
{
    hcPropTitle* row = new hcPropTitle(title);
    row->SetOwnerSet(this);
    m_currentTitle = title;
    if (Group* group = FindGroup(title)) {
        if (!group->entries.empty()) {
            // The group already has its first row, so the new heading is not needed and, never
            // having been added, must be deleted here.
            delete row;
            return group->entries.front();
        }
        // Reached when the group exists but is empty: the untitled group before its first row, or
        // a group whose rows were all removed.
        group->entries.push_back(row);
        ++m_count;
        return row;
    }
    m_groups.push_back(Group{title, {row}});
    ++m_count;
    return row;
}

hcPropString* hcPropertySet::AddString(const std::string& label, std::string* member, hcPropertyCallback callback,
                                       void* userData)
{
    hcPropString* row = new hcPropString(label, ValueOf(member));
    // The pointer is not lost: the binding's constructor hands itself to the row, which deletes it
    // later. The other bound rows below rely on the same step.
    new hcPropertyBind<std::string>(row, member, callback, userData);
    return Append(row);
}

hcPropLongString* hcPropertySet::AddLongString(const std::string& label, std::string* member,
                                               hcPropertyCallback callback, void* userData)
{
    hcPropLongString* row = new hcPropLongString(label, ValueOf(member));
    new hcPropertyBind<std::string>(row, member, callback, userData);
    return Append(row);
}

hcPropStringEnum* hcPropertySet::AddStringEnum(const std::string& label, std::string* member,
                                               hcPropertyCallback callback, void* userData)
{
    // The list of choices starts empty; the caller fills it through the returned row.
    hcPropStringEnum* row = new hcPropStringEnum(label, ValueOf(member));
    new hcPropertyBind<std::string>(row, member, callback, userData);
    return Append(row);
}

hcPropFloat* hcPropertySet::AddFloat(const std::string& label, float* member, float minimum, float maximum,
                                     hcPropertyCallback callback, void* userData)
{
    hcPropFloat* row = new hcPropFloat(label, ValueOf(member), minimum, maximum);
    new hcPropertyBind<float>(row, member, callback, userData);
    return Append(row);
}

hcPropSlider* hcPropertySet::AddSlider(const std::string& label, float* member, float minimum, float maximum,
                                       hcPropertyCallback callback, void* userData)
{
    hcPropSlider* row = new hcPropSlider(label, ValueOf(member), minimum, maximum);
    new hcPropertyBind<float>(row, member, callback, userData);
    return Append(row);
}

hcPropAngle* hcPropertySet::AddAngle(const std::string& label, float* radians, hcPropertyCallback callback,
                                     void* userData, bool allowNegative)
{
    hcPropAngle* row = new hcPropAngle(label, ValueOf(radians));
    row->SetAllowNegative(allowNegative);
    new hcPropertyBind<float>(row, radians, callback, userData);
    return Append(row);
}

hcPropInt* hcPropertySet::AddInt(const std::string& label, int32_t* member, int32_t minimum, int32_t maximum,
                                 hcPropertyCallback callback, void* userData)
{
    hcPropInt* row = new hcPropInt(label, ValueOf(member), minimum, maximum);
    new hcPropertyBind<int32_t>(row, member, callback, userData);
    return Append(row);
}

hcPropEnum* hcPropertySet::AddEnum(const std::string& label, int32_t* index, hcPropertyCallback callback,
                                   void* userData)
{
    hcPropEnum* row = new hcPropEnum(label, ValueOf(index));
    new hcPropertyBind<int32_t>(row, index, callback, userData);
    return Append(row);
}

hcPropBool* hcPropertySet::AddBool(const std::string& label, bool* member, hcPropertyCallback callback,
                                   void* userData)
{
    hcPropBool* row = new hcPropBool(label, ValueOf(member));
    new hcPropertyBind<bool>(row, member, callback, userData);
    return Append(row);
}

hcPropColor* hcPropertySet::AddColor(const std::string& label, hcColor* color, hcPropertyCallback callback,
                                     void* userData)
{
    hcPropColor* row = new hcPropColor(label, color);
    // No binding is created here; Refresh calls this callback only for a row without a binding.
    row->SetRefreshCallback(callback, userData);
    return Append(row);
}

hcProperty* hcPropertySet::AddProperty(hcProperty* property)
{
    if (property == nullptr) return nullptr;
    // The set deletes this row later, so it must not be owned by another set or deleted by the
    // caller.
    return Append(property);
}

hcProperty* hcPropertySet::AddCopy(const hcProperty* prototype)
{
    if (prototype == nullptr) return nullptr;
    // The clone still carries the prototype's owner set until Append replaces it with this one.
    return AddProperty(prototype->Clone());
}

// The position must be valid for the group. The row leaves the list before it is deleted, so the
// set does not hold a pointer to a deleted row.
bool hcPropertySet::RemoveAt(Group& group, size_t position, bool destroy)
{
    hcProperty* property = group.entries[position];
    group.entries.erase(group.entries.begin() + static_cast<std::ptrdiff_t>(position));
    --m_count;
    if (destroy) {
        delete property;
        return true;
    }
    // A row taken back but kept alive must not reach this set once the set is gone.
    property->SetOwnerSet(nullptr);
    return true;
}

bool hcPropertySet::RemoveProperty(hcProperty* property, bool destroy)
{
    // The search compares pointers only, so a pointer that is not in the set is never
    // dereferenced. It returns right after the removal, because erasing shifts the positions being
    // walked.
    for (Group& group : m_groups)
        for (size_t i = 0; i < group.entries.size(); ++i)
            if (group.entries[i] == property) return RemoveAt(group, i, destroy);
    return false;
}

bool hcPropertySet::RemoveByName(const std::string& name, bool destroy)
{
    // Title rows are compared as well, so a heading with this name is removed if it comes first.
    for (Group& group : m_groups)
        for (size_t i = 0; i < group.entries.size(); ++i)
            if (group.entries[i]->GetName() == name) return RemoveAt(group, i, destroy);
    return false;
}

hcProperty* hcPropertySet::GetAt(uint32_t index) const
{
    if (index >= m_count) return nullptr;
    size_t remaining = index;
    for (const Group& group : m_groups) {
        // With groups of 1, 3 and 2 rows, index 5 becomes 4 after the first group and 1 after the
        // second, which selects the second row of the third group.
        if (remaining < group.entries.size()) return group.entries[remaining];
        remaining -= group.entries.size();
    }
    return nullptr;
}

void hcPropertySet::RefreshAll()
{
    // By position, so that a callback that changes the set cannot leave a dangling iterator behind.
    for (uint32_t i = 0; i < m_count; ++i) {
        // The count is read again on each pass, so rows appended by a callback are refreshed too.
        if (hcProperty* property = GetAt(i)) property->Refresh();
    }
}

void hcPropertySet::NotifyChanged()
{
    // This reaches the set's observers, not the rows' callbacks, and m_notifySuppressed does not
    // hold it back here.
    NotifyAll(&hcObserver<hcPropertySet>::OnPropertiesChanged);
}
