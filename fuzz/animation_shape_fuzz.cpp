// Animation and shape resources: each is read from the document, written back, and shown by an image that
// plays every sequence of the animation (or draws the shape) for a few frames.
#include "FuzzSupport.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcShape.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::InitDevice()) return 0;
    hcXML xml;
    if (!xml.Parse(fuzz::AsText(data, size))) return 0;
    if (xml.GetTag() == "Shape") {
        hcShape shape;
        if (!shape.Load(&xml)) return 0;
        hcXML saved("Shape");
        shape.Save(&saved);
        std::unique_ptr<hcObject> object(shape.CreateObject());
        if (object != nullptr) {
            fuzz::Frame frame;
            object->Render();
        }
        return 0;
    }
    hcAnimation animation;
    if (!animation.Load(&xml)) return 0;
    hcXML saved("Animation");
    animation.Save(&saved);
    // An image holding the same element inline plays it.
    hcXML markup;
    if (!markup.Parse("<Image animation-speed=\"1.5\">" + fuzz::AsText(data, size) + "</Image>")) return 0;
    std::unique_ptr<hcObject> object(CreateObjectByTag("Image"));
    if (object == nullptr || !object->Load(&markup)) return 0;
    auto* image = static_cast<hcImage*>(object.get());
    fuzz::Frame frame;
    for (const auto& sequence : animation.GetSequences()) {
        image->SetAnimation(sequence->GetName(), true);
        for (int step = 0; step < 8; ++step) image->Update(step * 0.37f);
        image->Render();
    }
    return 0;
}
