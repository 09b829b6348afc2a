// Asset library markup: the definitions of any document are added, then every defined resource of every kind
// is made (textures too, on an off-screen device), reported and released.
#include "FuzzSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResource.h"
#include "engine/core/hcXML.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::InitDevice()) return 0;
    hcXML xml;
    if (!xml.Parse(fuzz::AsText(data, size))) return 0;
    hcAssetManager* assets = hcAssetManager::Get();
    assets->SetRootFolder(fuzz::ScratchFolder());
    assets->AddDefinitions(&xml, "fuzz.tml", true, 0, 0);
    for (const char* kind : {"Texture", "Animation", "Shape", "Font", "Audio", "Script"}) {
        std::vector<std::string> names;
        assets->EnumerateAssets(kind, names);
        for (const std::string& name : names) {
            hcResource* resource = assets->GetResource(kind, name);
            if (resource == nullptr) continue;
            hcXML report("Report");
            resource->Inspect(&report);
            hcXML saved(kind);
            resource->Save(&saved);
        }
    }
    hcAssetManager::Destroy();
    return 0;
}
