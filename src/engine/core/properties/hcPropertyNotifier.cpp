/*
 * Keeps one notifier for the process, created on demand. AnnounceDestroyed tests the pointer
 * instead of calling Get, so destroying an owner does not create a notifier.
 */
#include "engine/core/properties/hcPropertyNotifier.h"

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

void hcPropertyNotifier::AnnounceDestroyed(hcPropertyOwner* owner)
{
    if (s_instance != nullptr && owner != nullptr) s_instance->NotifyAll(&Observer::OnOwnerDestroyed, owner);
}
