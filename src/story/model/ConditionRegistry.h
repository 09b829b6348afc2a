#pragma once
// The process-wide table of condition kinds by type name, filled with "null" and "mem" on first use and
// released by the story application.
#include "engine/scene/hcFactoryRegistry.h"

#include <string>

class tesCondition;

class ConditionRegistry
{
public:
    static hcFactoryRegistry<tesCondition>* Get();
    static void Destroy();
    // A new node with default settings, or null for an unknown type name.
    static tesCondition* Create(const std::string& typeName);
};
