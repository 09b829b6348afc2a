#pragma once
// The process-wide registry of resource kinds: kind name ("Texture", "Audio", ...) -> factory of a new,
// empty resource of that kind. A kind may be known without a factory ("SystemFont").
#include "engine/scene/hcFactoryRegistry.h"

#include <string>

class hcResource;

using hcResourceKindRegistry = hcFactoryRegistry<hcResource>;

// The registry itself: built before the first registration, alive until the process exits.
hcResourceKindRegistry& GetResourceKindRegistry();

// An empty kind is refused, a taken kind unless replace is set; a replaced kind is listed again.
bool RegisterResourceFactory(hcResourceKindRegistry& registry, const std::string& kind,
                             hcResourceKindRegistry::Creator factory, bool replace);
bool RegisterResourceKind(const std::string& kind, hcResourceKindRegistry::Creator factory, bool replace);
// "Texture", "Audio", "Font", "Animation", "Script", "Shape", in this order, without replacing.
void RegisterBuiltInResourceKinds();
