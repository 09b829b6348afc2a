#include "engine/core/properties/hcPropertyNotifier.h"

#include "engine/core/properties/hcPropertyOwner.h"

hcPropertyNotifier* hcPropertyNotifier::s_instance = nullptr;

hcPropertyNotifier* hcPropertyNotifier::Get()
{
    if (s_instance == nullptr) s_instance = new hcPropertyNotifier();
    return s_instance;
}

void hcPropertyNotifier::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

bool hcPropertyNotifier::Exists()
{
    return s_instance != nullptr;
}

hcPropertyOwner::~hcPropertyOwner()
{
    if (hcPropertyNotifier::Exists()) hcPropertyNotifier::Get()->NotifyOwnerDestroyed(this);
}
