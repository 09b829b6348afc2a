/*
 * Holds what the row kinds share: the display settings, the owned binding and the two directions
 * of data flow. Refresh brings the owner's value in, and NotifyChange carries an edited value out
 * to the member.
 */
#include "engine/core/properties/hcProperty.h"

#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"

hcProperty::hcProperty(const std::string& name) : m_name(name) {}

// The binding stays null because each property deletes its own; a shared pointer would be deleted
// twice. The owner set is copied, so a clone points at the original's set until SetOwnerSet
// changes it.
hcProperty::hcProperty(const hcProperty& other)
    : m_name(other.m_name),
      m_refreshCallback(other.m_refreshCallback),
      m_userData(other.m_userData),
      m_readOnly(other.m_readOnly),
      m_rowSpan(other.m_rowSpan),
      m_backgroundColor(other.m_backgroundColor),
      m_ownerSet(other.m_ownerSet),
      m_focus(other.m_focus)
{
}

hcProperty::~hcProperty()
{
    delete m_binding;
}

hcProperty* hcProperty::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    return this;
}

hcProperty* hcProperty::SetBackgroundColor(uint32_t color)
{
    m_backgroundColor = color;
    return this;
}

hcProperty* hcProperty::SetOption(int32_t rowSpan)
{
    m_rowSpan = rowSpan;
    return this;
}

hcProperty* hcProperty::SetFocus(bool focus)
{
    m_focus = focus;
    return this;
}

hcProperty* hcProperty::SetBinding(hcPropertyBindBase* binding)
{
    // Setting the binding already held must not delete it, or the row would keep a dangling
    // pointer.
    if (binding != m_binding) delete m_binding;
    m_binding = binding;
    return this;
}

hcProperty* hcProperty::SetOwnerSet(hcPropertySet* set)
{
    m_ownerSet = set;
    return this;
}

hcProperty* hcProperty::SetRefreshCallback(hcPropertyCallback callback, void* userData)
{
    m_refreshCallback = callback;
    m_userData = userData;
    return this;
}

void hcProperty::Refresh()
{
    if (m_binding != nullptr) {
        // The push runs the row's own setter, so a refresh can also reach NotifyChange and the
        // owner's callback.
        m_binding->PushToProperty();
        return;
    }
    if (m_refreshCallback != nullptr) m_refreshCallback(this, m_userData);
}

void hcProperty::NotifyChange()
{
    if (m_binding == nullptr) return;
    // A row outside a set has nothing to suppress it, so it notifies.
    const bool notify = m_ownerSet == nullptr || !m_ownerSet->IsNotifySuppressed();
    m_binding->PullFromProperty(notify);
}

hcProperty* hcProperty::WithClonedBinding(hcProperty* copy) const
{
    // The result needs no storing: the new binding attaches itself to the copy in its constructor.
    if (m_binding != nullptr) m_binding->CloneFor(copy);
    return copy;
}
