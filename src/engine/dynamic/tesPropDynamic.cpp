/*
 * Keeps the given provider for as long as the row lives.
 */
#include "engine/dynamic/tesPropDynamic.h"

#include "engine/dynamic/tesPropDynamicProvider.h"

tesPropDynamic::tesPropDynamic(const std::string& name, const std::string& text, tesPropDynamicProviderBase* provider)
    : hcPropString(name, text), m_provider(provider)
{
}

// Needs the provider's full type, included above; a copied row holds null, which delete ignores.
tesPropDynamic::~tesPropDynamic() { delete m_provider; }
