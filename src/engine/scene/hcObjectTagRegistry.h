#pragma once
// The process-wide registry of markup tags to scene-object creators, through which markup becomes objects.
#include "engine/scene/hcFactoryRegistry.h"

#include <string>

class hcObject;

class hcObjectTagRegistry : public hcFactoryRegistry<hcObject>
{
public:
    static hcObjectTagRegistry* Get();
    static void Destroy();

    // The engine's twelve tags, in their fixed order.
    static void RegisterBuiltInTags();

    bool Has(const std::string& tag) const;
};

// The process-wide registry (hcObjectTagRegistry::Get).
hcObjectTagRegistry& GetObjectTagRegistry();

// hcFactoryRegistry's rules on the given registry: an empty tag is refused, a taken one unless replace is set.
bool RegisterObjectFactory(hcObjectTagRegistry* registry, const std::string& tag, hcObjectTagRegistry::Creator creator,
                           bool replace);
bool RegisterObjectFactory(hcObjectTagRegistry& registry, const std::string& tag, hcObjectTagRegistry::Creator creator,
                           bool replace);
bool RegisterObjectTag(const std::string& tag, hcObjectTagRegistry::Creator creator, bool replace);
// A new parentless, unnamed object for the tag (exact match), or null; the caller owns it.
hcObject* CreateObjectByTag(const std::string& tag);
bool IsObjectTagRegistered(const std::string& tag);
