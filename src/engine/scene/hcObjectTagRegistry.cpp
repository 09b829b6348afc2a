/*
 * Keeps one registry, made on first use, that maps markup tags to creator functions, with free
 * functions that register, look up and create through it. RegisterBuiltInTags has to run before
 * markup that uses the engine's own tags is turned into objects. Later registrations can take over
 * a tag by setting replace.
 */
#include "engine/scene/hcObjectTagRegistry.h"

#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcGroupSet.h"
#include "engine/scene/hcBorder.h"
#include "engine/scene/hcButton.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcImageSet.h"
#include "engine/scene/hcScrollCanvas.h"
#include "engine/scene/hcVideoImage.h"
#include "engine/text/hcSmartText.h"
#include "engine/text/hcSystemText.h"

#include <algorithm>

namespace {
hcObjectTagRegistry* g_registry = nullptr;
} // namespace

hcObjectTagRegistry* hcObjectTagRegistry::Get()
{
    if (g_registry == nullptr) g_registry = new hcObjectTagRegistry();
    return g_registry;
}

// Can be called twice, since deleting null does nothing. A later Get makes a new registry, so the
// tags have to be registered again, and pointers or references taken earlier are no longer valid.
void hcObjectTagRegistry::Destroy()
{
    delete g_registry;
    g_registry = nullptr;
}

void hcObjectTagRegistry::RegisterBuiltInTags()
{
    // In this order, each refusing a tag already taken; the story replaces some of them later.
    RegisterObjectTag("Text", &CreateSmartText, false);
    RegisterObjectTag("Image", &CreateImage, false);
    RegisterObjectTag("Border", &CreateBorder, false);
    // Tags and creators differ in name from here on: "Canvas" goes to CreateContainerImage,
    // "SmartCanvas" to CreateActiveContainer and "Group" to CreateContainer.
    RegisterObjectTag("CanvasSet", &CreateImageSet, false);
    RegisterObjectTag("Canvas", &CreateContainerImage, false);
    RegisterObjectTag("SmartCanvas", &CreateActiveContainer, false);
    RegisterObjectTag("Button", &CreateButton, false);
    RegisterObjectTag("SystemText", &CreateSystemText, false);
    RegisterObjectTag("Video", &CreateVideoImage, false);
    RegisterObjectTag("Set", &CreateGroupSet, false);
    RegisterObjectTag("Group", &CreateContainer, false);
    RegisterObjectTag("ScrollCanvas", &CreateScrollCanvas, false);
}

// A linear search for the exact, case-sensitive tag; no object is created to find out.
bool hcObjectTagRegistry::Has(const std::string& tag) const
{
    const auto& keys = GetKeys();
    return std::find(keys.begin(), keys.end(), tag) != keys.end();
}

// This form accepts a null registry and answers false, while the reference form below needs a real
// one.
bool RegisterObjectFactory(hcObjectTagRegistry* registry, const std::string& tag, hcObjectTagRegistry::Creator creator,
                           bool replace)
{
    if (registry == nullptr) return false;
    return registry->Register(tag, creator, replace);
}

bool RegisterObjectFactory(hcObjectTagRegistry& registry, const std::string& tag, hcObjectTagRegistry::Creator creator,
                           bool replace)
{
    return registry.Register(tag, creator, replace);
}

hcObjectTagRegistry& GetObjectTagRegistry() { return *hcObjectTagRegistry::Get(); }

// Get makes the registry on demand, so a tag can be registered before anything else has used it.
bool RegisterObjectTag(const std::string& tag, hcObjectTagRegistry::Creator creator, bool replace)
{
    return RegisterObjectFactory(hcObjectTagRegistry::Get(), tag, creator, replace);
}

hcObject* CreateObjectByTag(const std::string& tag) { return hcObjectTagRegistry::Get()->Create(tag); }

bool IsObjectTagRegistered(const std::string& tag) { return hcObjectTagRegistry::Get()->Has(tag); }
