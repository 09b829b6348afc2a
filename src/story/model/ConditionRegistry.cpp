/*
 * Hands out one shared table of condition factories, built and filled with its two kinds on the
 * first request. Creating a node goes through the same lookup, so a request after the table was
 * destroyed fills a new one.
 */
#include "story/model/ConditionRegistry.h"

#include "story/model/tesCondition.h"

namespace {

hcFactoryRegistry<tesCondition>* g_registry = nullptr;

tesCondition* CreateNull() { return new tesNullCondition(); }
tesCondition* CreateMemory() { return new tesGameMemoryCondition(); }

} // namespace

hcFactoryRegistry<tesCondition>* ConditionRegistry::Get()
{
    if (g_registry == nullptr) {
        g_registry = new hcFactoryRegistry<tesCondition>();
        g_registry->Register(tesNullCondition::kTexts.id, &CreateNull, false);
        g_registry->Register(tesGameMemoryCondition::kTexts.id, &CreateMemory, false);
    }
    return g_registry;
}

void ConditionRegistry::Destroy()
{
    delete g_registry;
    g_registry = nullptr;
}

tesCondition* ConditionRegistry::Create(const std::string& typeName) { return Get()->Create(typeName); }
