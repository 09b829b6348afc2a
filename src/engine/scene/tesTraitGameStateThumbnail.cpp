/*
 * Puts one of three textures on an image: the placeholder outside play, the slot's named texture
 * during play, or the null texture when that name isn't found. Attaching registers with the asset
 * manager, whose change notice runs Refresh again; detaching or destruction ends that. The
 * placeholder is one global shared by the traits of this type.
 */
#include "engine/scene/tesTraitGameStateThumbnail.h"

#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcImage.h"

#include <cstdio>

namespace {
hcTexture* g_placeholder = nullptr;
} // namespace

void SetThumbnailPlaceholder(hcTexture* texture)
{
    // Setting the same pointer again must not delete the texture that stays in use.
    if (texture == g_placeholder) return;
    delete g_placeholder;
    g_placeholder = texture;
}

hcTexture* GetThumbnailPlaceholder() { return g_placeholder; }

void ReleaseThumbnailPlaceholder() { SetThumbnailPlaceholder(nullptr); }

// Covers a trait destroyed while still attached, so the manager keeps no pointer to it.
tesTraitGameStateThumbnail::~tesTraitGameStateThumbnail() { StopObservingAssets(); }

bool tesTraitGameStateThumbnail::CanAttachTo(hcObject* object) { return object != nullptr && object->IsKindOf("Image"); }

void tesTraitGameStateThumbnail::OnAttach(hcObject* target, bool loaded)
{
    m_target = target;
    // The flag keeps a second attach without a detach from adding the observer twice.
    if (!m_observingAssets) hcAssetManager::Get()->AddObserver(this);
    m_observingAssets = true;
    RefreshAfterAttach(loaded);
}

void tesTraitGameStateThumbnail::OnDetach(hcObject* target)
{
    StopObservingAssets();
    tesTraitSavedGameSlot::OnDetach(target);
}

void tesTraitGameStateThumbnail::StopObservingAssets()
{
    // A manager destroyed meanwhile has already let go of its observers.
    if (m_observingAssets && hcAssetManager::Exists()) hcAssetManager::Get()->RemoveObserver(this);
    m_observingAssets = false;
}

void tesTraitGameStateThumbnail::Refresh()
{
    if (m_target == nullptr || !m_target->IsKindOf("Image")) return;
    auto* image = static_cast<hcImage*>(m_target);
    // Visibility is left alone outside play, so m_hide doesn't make the image vanish from the
    // editor.
    if (!IsStoryPlaying()) {
        if (g_placeholder == nullptr) return;
        image->SetTexture(g_placeholder);
        image->SetAnimationResource(nullptr, false);
        return;
    }
    // Slot 3 gives "GameStateThumbnail#3". The prefix has 19 characters and a 32-bit number at
    // most 11, so 48 bytes hold any slot and the terminator.
    char name[48];
    std::snprintf(name, sizeof name, "GameStateThumbnail#%d", static_cast<int>(m_slot));
    hcTexture* thumbnail = hcAssetManager::Get()->FindNamedTexture(name);
    if (thumbnail != nullptr) {
        image->SetVisible(true);
    } else {
        thumbnail = hcAssetManager::GetNullTexture();
        // With m_hide off the visibility stays as it was and the image shows the null texture.
        if (m_hide) image->SetVisible(false);
    }
    image->SetTexture(thumbnail);
    image->SetAnimationResource(nullptr, false);
}

void tesTraitGameStateThumbnail::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitSavedGameSlot::Load(xml);
    LoadSlot(xml);
}

void tesTraitGameStateThumbnail::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitSavedGameSlot::Save(xml, flag);
    xml->SetInt("slot", m_slot);
    xml->SetBoolIfTrue("hide", m_hide);
}

void tesTraitGameStateThumbnail::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    AddSlotRow(set, "Save slot (0-100)");
    set->AddBool("Hide if unavailable", &m_hide, &tesTraitStoryState::OnRowChanged, this);
}
