#pragma once
// Ties one property to one member variable of its owner and to the owner's change callback. Pushing copies
// the member into the property (through the property's setter, so the value is converted and written back);
// pulling copies the property's converted value into the member and then calls the owner back.
#include "engine/core/properties/hcProperty.h"

#include <cstdint>
#include <string>

class hcPropertyBindBase
{
public:
    // Stores the values and makes itself the property's binding; the property owns it from then on.
    hcPropertyBindBase(hcProperty* property, hcPropertyCallback callback, void* userData);
    hcPropertyBindBase(const hcPropertyBindBase&) = delete;
    hcPropertyBindBase& operator=(const hcPropertyBindBase&) = delete;
    // Bindings are deleted through this base by their property.
    virtual ~hcPropertyBindBase() = default;

    virtual void PushToProperty() = 0;
    virtual void PullFromProperty(bool notify) = 0;
    // A binding of the same kind, member, callback and user data for another property, which takes it.
    virtual hcPropertyBindBase* CloneFor(hcProperty* property) const = 0;

    hcProperty* GetProperty() const { return m_property; }

protected:
    void CallBack() const;

    hcProperty* m_property;
    hcPropertyCallback m_callback;
    void* m_userData;
};

// Instances: std::string (text rows), float, int32_t and bool. The member pointer may be null: a push then
// does nothing and a pull only calls the owner back.
template <class T>
class hcPropertyBind final : public hcPropertyBindBase
{
public:
    hcPropertyBind(hcProperty* property, T* member, hcPropertyCallback callback, void* userData)
        : hcPropertyBindBase(property, callback, userData), m_member(member)
    {
    }

    void PushToProperty() override;
    void PullFromProperty(bool notify) override;
    hcPropertyBindBase* CloneFor(hcProperty* property) const override;

    T* GetMember() const { return m_member; }

private:
    T* m_member;
};

extern template class hcPropertyBind<std::string>;
extern template class hcPropertyBind<float>;
extern template class hcPropertyBind<int32_t>;
extern template class hcPropertyBind<bool>;
