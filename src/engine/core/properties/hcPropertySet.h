#pragma once
// The description of one owner for the inspector: titled groups of rows, built fresh each time the owner is
// shown. The set owns every row; each row owns its binding. While notifications are suppressed, edits still
// reach the members but the owners' change callbacks are not called.
#include "engine/core/hcObservable.h"
// The add operations return the row kinds, so owners can chain their setters and choices.
#include "engine/core/properties/hcPropAngle.h"
#include "engine/core/properties/hcPropBool.h"
#include "engine/core/properties/hcPropColor.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropInt.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropStringEnum.h"

#include <cstdint>
#include <string>
#include <vector>

class hcColor;
class hcPropertySet;

template <>
class hcObserver<hcPropertySet> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // The owner changed the shape of its description; the inspector rebuilds its page from the owner.
    virtual void OnPropertiesChanged() = 0;
};

class hcPropertySet : public hcObservable<hcPropertySet>
{
public:
    hcPropertySet();
    ~hcPropertySet();

    // Opens the group of that title: a new group at the end, or the earlier group of the same title, which
    // later rows are then appended to. Returns the group's title row (for the untitled group reopened after
    // rows were added, its first row).
    hcProperty* AddTitle(const std::string& title);

    // Each add operation builds the row from the member's current value, binds it to the member and the
    // callback, and appends it to the current group.
    hcPropString* AddString(const std::string& label, std::string* member, hcPropertyCallback callback = nullptr,
                            void* userData = nullptr);
    hcPropLongString* AddLongString(const std::string& label, std::string* member,
                                    hcPropertyCallback callback = nullptr, void* userData = nullptr);
    hcPropStringEnum* AddStringEnum(const std::string& label, std::string* member,
                                    hcPropertyCallback callback = nullptr, void* userData = nullptr);
    hcPropFloat* AddFloat(const std::string& label, float* member, float minimum, float maximum,
                          hcPropertyCallback callback = nullptr, void* userData = nullptr);
    hcPropSlider* AddSlider(const std::string& label, float* member, float minimum, float maximum,
                            hcPropertyCallback callback = nullptr, void* userData = nullptr);
    hcPropAngle* AddAngle(const std::string& label, float* radians, hcPropertyCallback callback = nullptr,
                          void* userData = nullptr, bool allowNegative = false);
    hcPropInt* AddInt(const std::string& label, int32_t* member, int32_t minimum, int32_t maximum,
                      hcPropertyCallback callback = nullptr, void* userData = nullptr);
    hcPropEnum* AddEnum(const std::string& label, int32_t* index, hcPropertyCallback callback = nullptr,
                        void* userData = nullptr);
    hcPropBool* AddBool(const std::string& label, bool* member, hcPropertyCallback callback = nullptr,
                        void* userData = nullptr);
    // A colour row points at the colour itself; the callback becomes the row's refresh callback.
    hcPropColor* AddColor(const std::string& label, hcColor* color, hcPropertyCallback callback = nullptr,
                          void* userData = nullptr);

    // Takes a ready-made row (with its own binding); null is returned unchanged and nothing is added.
    hcProperty* AddProperty(hcProperty* property);
    // Adds a clone of the prototype; null for a null prototype.
    hcProperty* AddCopy(const hcProperty* prototype);

    // Takes the first matching row out of its group (the group stays); the row is deleted when asked,
    // otherwise it no longer belongs to any set. False when nothing matched.
    bool RemoveProperty(hcProperty* property, bool destroy);
    bool RemoveByName(const std::string& name, bool destroy);

    uint32_t GetCount() const { return m_count; }
    // The row at a position of the flattened order (groups in order, title rows included), or null.
    hcProperty* GetAt(uint32_t index) const;
    hcProperty* GetProperty(uint32_t index) const { return GetAt(index); }

    void RefreshAll();
    void NotifyChanged();

    bool IsNotifySuppressed() const { return m_notifySuppressed; }
    void SetNotifySuppressed(bool suppressed) { m_notifySuppressed = suppressed; }

private:
    struct Group
    {
        std::string title;
        std::vector<hcProperty*> entries;
    };

    template <class Row>
    Row* Append(Row* property);
    Group* FindGroup(const std::string& title);
    bool RemoveAt(Group& group, size_t position, bool destroy);

    std::vector<Group> m_groups;
    bool m_notifySuppressed = false;
    std::string m_currentTitle;
    uint32_t m_count = 0;
};
