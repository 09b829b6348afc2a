/*
 * Swaps the texture of the current page's background, with an optional fade drawn by a temporary
 * image of the old texture. Execute starts the fade, then sets the new name, then starts the wait.
 * The editor takes a separate path: ApplyInstantly saves the page, its texture name and its color
 * flag, and UndoPreview puts them back on that same page.
 */
#include "story/actions/tesActChangeBackground.h"

#include "engine/app/hcApplication.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"

#include <cmath>

namespace {

constexpr float kDefaultTime = 1.0f;

} // namespace

tesActChangeBackground::tesActChangeBackground() : tesWaitAction(1)
{
    SetTime(kDefaultTime);
    Configure(true, false);
}

void tesActChangeBackground::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    hcProperty* image = set->AddProperty(
        new tesPropDynamic("Background image", m_texture, new tesPropDynamicAssetTreeProvider("Texture")));
    new hcPropertyBind<std::string>(image, &m_texture, &tesAction::OnPropertyEditedPreview, this);
    // Toggling the fade rebuilds the rows, because the wait rows exist only while it is on.
    set->AddBool("Fade", &m_fade, &tesAction::OnPropertyEditedRebuild, this);
    if (m_fade) AddWaitProperties(set);
}

bool tesActChangeBackground::Load(hcXML* xml)
{
    const float before = GetTime();
    if (!tesWaitAction::Load(xml)) return false;
    // A time that is not a number would never elapse (or never start): the one held before stays.
    if (!std::isfinite(GetTime())) SetTime(before);
    m_texture = xml->GetString("texture");
    // Save leaves the attribute out when the fade is off, so a missing one has to read as false.
    m_fade = xml->GetBool("fade", false);
    return true;
}

bool tesActChangeBackground::Save(hcXML* xml)
{
    if (!tesWaitAction::Save(xml)) return false;
    xml->SetString("texture", m_texture);
    xml->SetBoolIfTrue("fade", m_fade);
    return true;
}

void tesActChangeBackground::StartCrossFade(const tesPageBackground& background)
{
    // Without an old texture there is nothing to fade from. Writing the time test as a negated
    // greater-than also turns away a time that is not a number.
    if (!m_fade || !(GetTime() > 0) || background.GetTexture() == nullptr) return;
    hcApplication* app = hcApplication::GetInstance();
    hcContainer* root = app != nullptr ? app->GetSceneRoot() : nullptr;
    hcContainer* camera = app != nullptr ? app->GetCamera() : nullptr;
    if (root == nullptr || camera == nullptr) return;
    auto* image = new hcImage(nullptr, std::string());
    image->SetSize(root->GetSize());
    image->AddModifier(new hcObjectModAlpha(1.0f, 0.0f, GetTime()), false, true);
    // Runs for the same time as the alpha change, so the image is removed as it reaches 0 and old
    // images do not pile up under the camera.
    image->AddModifier(new hcObjectModDestroy(GetTime()), false, true);
    image->SetTexture(background.GetTexture());
    camera->AddChild(image, true);
}

void tesActChangeBackground::Execute()
{
    tesPage* page = CurrentPage();
    if (page == nullptr) return;
    tesPageBackground* background = page->GetBackground();
    // Must come before the new name is set, as it takes the texture the background still holds.
    StartCrossFade(*background);
    background->SetTextureName(m_texture, true);
    // A name that yields no texture leaves the color flag as it was.
    if (background->GetTexture() != nullptr && !background->HasColor()) background->SetHasColor(true);
    StartWait();
}

bool tesActChangeBackground::ApplyInstantly(bool full)
{
    (void)full;
    if (m_texture.empty()) return true;
    // UndoPreview has to run before another call, since the values saved here are whatever the
    // page holds now.
    m_previewPage = CurrentPage();
    if (m_previewPage == nullptr) return false;
    tesPageBackground* background = m_previewPage->GetBackground();
    m_previousColor = background->HasColor();
    m_previousTexture = background->GetTextureName();
    background->SetTextureName(m_texture, true);
    background->SetHasColor(true);
    return true;
}

void tesActChangeBackground::UndoPreview()
{
    if (m_previewPage == nullptr) return;
    tesPageBackground* background = m_previewPage->GetBackground();
    background->SetTextureName(m_previousTexture, true);
    background->SetHasColor(m_previousColor);
    // Clearing the page makes a second undo do nothing.
    m_previewPage = nullptr;
}

std::string tesActChangeBackground::GetSummary() const
{
    if (m_texture.empty()) return "Change background ...";
    if (m_texture == "null") return "Change background to nothing";
    return "Change background to #ICON:Texture##LINE[" + m_texture + "]#END";
}

void tesActChangeBackground::CollectDependencies(hcAssetDependencySet& set)
{
    // An empty name means nothing was chosen and "null" means no background, so neither names an
    // asset.
    if (!m_texture.empty() && m_texture != "null") set.Add("Texture", m_texture);
}
