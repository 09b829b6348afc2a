// Scene-object markup: any document whose root is an object tag is loaded as that object, advanced, drawn in a
// frame on an off-screen device, saved with its running state and loaded again from what it saved.
#include "FuzzSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::InitDevice()) return 0;
    hcXML xml;
    if (!xml.Parse(fuzz::AsText(data, size))) return 0;
    hcAssetManager::Get()->SetRootFolder(fuzz::ScratchFolder());
    {
        std::unique_ptr<hcObject> object(CreateObjectByTag(xml.GetTag()));
        if (object == nullptr) return 0;
        object->Load(&xml);
        for (int i = 0; i < 3; ++i) object->Update(0.25f);
        {
            fuzz::Frame frame;
            object->Render();
        }
        hcXML saved(xml.GetTag());
        object->Save(&saved, 1);
        std::unique_ptr<hcObject> again(CreateObjectByTag(saved.GetTag()));
        if (again != nullptr) again->Load(&saved);
    }
    hcAssetManager::Destroy();
    return 0;
}
