#pragma once
// One typed, named, editable value of an owner, shown as one row of the editor's inspector. The inspector
// tells the kinds apart by their type number only, reads through the getters and writes through the setters;
// every setter converts to the kind's own representation and then hands the result to the binding.
#include <cstdint>
#include <string>

class hcProperty;
class hcPropertySet;
class hcPropertyBindBase;

// An owner's reaction to an edit: (the property that changed, the user data given with it).
using hcPropertyCallback = void (*)(hcProperty* property, void* userData);

// Type numbers returned by hcProperty::GetType; 11 is not used.
enum hcPropertyType : int32_t
{
    PROPERTY_INT = 0,
    PROPERTY_BOOL = 1,
    PROPERTY_ENUM = 2,
    PROPERTY_FLOAT = 3,
    PROPERTY_STRING = 4,
    PROPERTY_COLOR = 5,
    PROPERTY_ANGLE = 6,
    PROPERTY_LONG_STRING = 7,
    PROPERTY_SLIDER = 8,
    PROPERTY_TITLE = 9,
    PROPERTY_STRING_ENUM = 10,
    PROPERTY_CONDITION = 12,
    PROPERTY_MESSAGE = 13,
    PROPERTY_DYNAMIC = 14,
};

class hcProperty
{
public:
    explicit hcProperty(const std::string& name);
    hcProperty& operator=(const hcProperty&) = delete;

    // A new property of the same kind with the same fields and value; its binding, when there is one, is a
    // clone that writes into the same member.
    virtual hcProperty* Clone() const = 0;
    virtual ~hcProperty();
    virtual int32_t GetType() const = 0;
    virtual void SetFromString(std::string text) = 0;
    virtual void SetBool(bool value) = 0;
    virtual void SetFloat(float value) = 0;
    virtual void SetInt(int32_t value) = 0;
    virtual float GetFloat() const = 0;
    virtual int32_t GetInt() const = 0;
    virtual bool GetBool() const = 0;
    virtual std::string ToString() const = 0;

    std::string GetName() const { return m_name; }

    // Row settings; each returns the property so that calls chain after a set's add operation.
    hcProperty* SetReadOnly(bool readOnly);
    hcProperty* SetBackgroundColor(uint32_t color);
    hcProperty* SetOption(int32_t rowSpan);
    hcProperty* SetFocus(bool focus);
    bool IsReadOnly() const { return m_readOnly; }
    // 0x00BBGGRR, red in the lowest byte.
    uint32_t GetBackgroundColor() const { return m_backgroundColor; }
    // How many following properties share this row.
    int32_t GetOption() const { return m_rowSpan; }
    bool HasFocus() const { return m_focus; }

    // The property owns its binding: a new one replaces (and deletes) the one it held.
    hcProperty* SetBinding(hcPropertyBindBase* binding);
    hcPropertyBindBase* GetBinding() const { return m_binding; }
    hcProperty* SetOwnerSet(hcPropertySet* set);
    hcPropertySet* GetOwnerSet() const { return m_ownerSet; }
    hcProperty* SetRefreshCallback(hcPropertyCallback callback, void* userData);

    // Brings the property up to date from its owner: through the binding, else through the refresh callback.
    void Refresh();

protected:
    // Copies every field but the binding; Clone gives the copy a clone of the binding afterwards.
    hcProperty(const hcProperty& other);

    // The step every notifying setter ends with: the binding copies the converted value into the member
    // and, unless the owner set suppresses notifications, calls the owner back.
    void NotifyChange();

    // Finishes a Clone: gives the fresh copy a clone of this property's binding and returns it.
    hcProperty* WithClonedBinding(hcProperty* copy) const;

private:

    std::string m_name;
    hcPropertyBindBase* m_binding = nullptr;
    hcPropertyCallback m_refreshCallback = nullptr;
    void* m_userData = nullptr;
    bool m_readOnly = false;
    int32_t m_rowSpan = 0;
    uint32_t m_backgroundColor = 0xFFFFFF;
    hcPropertySet* m_ownerSet = nullptr;
    bool m_focus = false;
};
