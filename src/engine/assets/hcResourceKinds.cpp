/*
 * Connects kind names with functions that create empty resources. RegisterResourceKind forwards to
 * RegisterResourceFactory with the process-wide registry, and RegisterBuiltInResourceKinds uses it
 * to enter the engine's own kinds.
 */
#include "engine/assets/hcResourceKinds.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAudio.h"
#include "engine/assets/hcScript.h"
#include "engine/assets/hcShape.h"
#include "engine/assets/hcTexture.h"
#include "engine/text/hcBitmapFont.h"

namespace {
// Gives each class a plain function whose address can serve as a factory; T needs a default
// constructor.
template <class T>
hcResource* Make()
{
    return new T();
}
} // namespace

hcResourceKindRegistry& GetResourceKindRegistry()
{
    // Built on the first call, so code that registers kinds during static initialisation finds it
    // ready.
    static hcResourceKindRegistry registry;
    return registry;
}

bool RegisterResourceFactory(hcResourceKindRegistry& registry, const std::string& kind,
                             hcResourceKindRegistry::Creator factory, bool replace)
{
    return registry.Register(kind, factory, replace);
}

bool RegisterResourceKind(const std::string& kind, hcResourceKindRegistry::Creator factory, bool replace)
{
    return RegisterResourceFactory(GetResourceKindRegistry(), kind, factory, replace);
}

void RegisterBuiltInResourceKinds()
{
    // Without replacing, a kind registered earlier under one of these names keeps its factory.
    RegisterResourceKind("Texture", &Make<hcTexture>, false);
    RegisterResourceKind("Audio", &Make<hcAudio>, false);
    RegisterResourceKind("Font", &CreateBitmapFontResource, false);
    RegisterResourceKind("Animation", &Make<hcAnimation>, false);
    RegisterResourceKind("Script", &Make<hcScript>, false);
    RegisterResourceKind("Shape", &Make<hcShape>, false);
}
