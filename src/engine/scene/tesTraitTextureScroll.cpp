/*
 * Scrolls a texture, its mask or both by writing an offset into the object's geometry, along V
 * when m_vertical is set and along U otherwise. Attaching turns on texture wrapping for images,
 * Apply writes the value it is given, and detaching writes 0.
 */
#include "engine/scene/tesTraitTextureScroll.h"

#include "engine/core/hcXML.h"
#include "engine/graphics/hcGeometry.h"
#include "engine/scene/hcImage.h"

namespace {

void SetOffsets(hcGeometry& geometry, bool vertical, int32_t target, float value)
{
    // The target is tested as bits and not as a single choice, so one call can move both layers.
    if ((target & tesTraitTextureScroll::TargetTexture) != 0) {
        if (vertical)
            geometry.SetTextureOffsetV(value);
        else
            geometry.SetTextureOffsetU(value);
    }
    if ((target & tesTraitTextureScroll::TargetMask) != 0) {
        if (vertical)
            geometry.SetMaskOffsetV(value);
        else
            geometry.SetMaskOffsetU(value);
    }
    geometry.Invalidate();
}

} // namespace

void tesTraitTextureScroll::OnAttach(hcObject* target, bool loaded)
{
    (void)loaded;
    if (target == nullptr || !target->IsKindOf("Image")) return;
    // Wrapping makes the picture repeat where an offset moves it past its edge.
    if (auto* image = dynamic_cast<hcImage*>(target)) image->SetTextureWrap(true);
}

void tesTraitTextureScroll::OnDetach(hcObject* target)
{
    if (target == nullptr) return;
    // Resets both layers whatever m_target is now, so an offset left from an earlier target
    // setting goes too.
    SetOffsets(target->GetGeometry(), m_vertical, TargetBoth, 0);
}

void tesTraitTextureScroll::Apply(hcObject& target, float value)
{
    SetOffsets(target.GetGeometry(), m_vertical, m_target, value);
}

void tesTraitTextureScroll::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitTransformBase::Load(xml);
    const std::string target = xml->GetString("target");
    // Missing or unknown text means the texture, which is why Save writes nothing for that choice.
    m_target = target == "both" ? TargetBoth : target == "mask" ? TargetMask : TargetTexture;
}

void tesTraitTextureScroll::Save(hcXML* xml, int flag)
{
    (void)flag;
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitTransformBase::Save(xml, 0);
    if (m_target == TargetBoth) xml->SetString("target", "both");
    if (m_target == TargetMask) xml->SetString("target", "mask");
}
