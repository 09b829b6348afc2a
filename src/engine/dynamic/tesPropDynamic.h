#pragma once
// A text row whose value is picked from choices computed when the picker opens. It holds its text as a string
// row does and owns the provider that lists the choices.
#include "engine/core/properties/hcPropString.h"

class tesPropDynamicProviderBase;

class tesPropDynamic : public hcPropString
{
public:
    // Takes ownership of the provider.
    tesPropDynamic(const std::string& name, const std::string& text, tesPropDynamicProviderBase* provider);
    ~tesPropDynamic() override;

    // The copy has no provider: a provider belongs to one row, and nothing copies these rows to show them.
    hcProperty* Clone() const override { return WithClonedBinding(new tesPropDynamic(*this)); }
    int32_t GetType() const override { return PROPERTY_DYNAMIC; }

    tesPropDynamicProviderBase* GetProvider() const { return m_provider; }

protected:
    tesPropDynamic(const tesPropDynamic& other) : hcPropString(other) {}

private:
    tesPropDynamicProviderBase* m_provider = nullptr;
};
