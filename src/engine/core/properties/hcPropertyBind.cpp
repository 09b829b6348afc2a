#include "engine/core/properties/hcPropertyBind.h"

#include "engine/core/hcNameChanges.h"

namespace {

// The setter and getter of the property that each member type goes through.
void Push(hcProperty* property, const std::string& value) { property->SetFromString(value); }
void Push(hcProperty* property, float value) { property->SetFloat(value); }
void Push(hcProperty* property, int32_t value) { property->SetInt(value); }
void Push(hcProperty* property, bool value) { property->SetBool(value); }

// A text row may be an object's name.
void Read(const hcProperty* property, std::string& member)
{
    member = property->ToString();
    hcNameChanges::Note();
}
void Read(const hcProperty* property, float& member) { member = property->GetFloat(); }
void Read(const hcProperty* property, int32_t& member) { member = property->GetInt(); }
void Read(const hcProperty* property, bool& member) { member = property->GetBool(); }

} // namespace

hcPropertyBindBase::hcPropertyBindBase(hcProperty* property, hcPropertyCallback callback, void* userData)
    : m_property(property), m_callback(callback), m_userData(userData)
{
    if (m_property != nullptr) m_property->SetBinding(this);
}

void hcPropertyBindBase::CallBack() const
{
    if (m_callback != nullptr) m_callback(m_property, m_userData);
}

template <class T>
void hcPropertyBind<T>::PushToProperty()
{
    if (m_member == nullptr || m_property == nullptr) return;
    // A copy: the setter writes the converted value back into the member while it runs.
    const T value = *m_member;
    Push(m_property, value);
}

template <class T>
void hcPropertyBind<T>::PullFromProperty(bool notify)
{
    if (m_member != nullptr && m_property != nullptr) Read(m_property, *m_member);
    if (notify) CallBack();
}

template <class T>
hcPropertyBindBase* hcPropertyBind<T>::CloneFor(hcProperty* property) const
{
    return new hcPropertyBind<T>(property, m_member, m_callback, m_userData);
}

template class hcPropertyBind<std::string>;
template class hcPropertyBind<float>;
template class hcPropertyBind<int32_t>;
template class hcPropertyBind<bool>;
