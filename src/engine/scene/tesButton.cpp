/*
 * Gives the engine's button its story behaviour: hovering and clicking play a named sound, and a
 * click then performs the action event held by value. Both reactions first need the story to play
 * and IsInputEnabled to agree. Loading and saving keep the sound names, the base button and the
 * event on the same element.
 */
#include "engine/scene/tesButton.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcAudio.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/dynamic/tesStoryAccess.h"

tesButton::tesButton() : hcButton(nullptr, "") { m_clickEvent.SetCaption("When clicked"); }

hcObject* CreateStoryButton() { return new tesButton(); }

bool tesButton::IsKindOf(const std::string& typeName) const
{
    return typeName == "Button" || hcButton::IsKindOf(typeName);
}

bool tesButton::IsInputEnabled() { return tesStoryAccess::ReactsUnderScreens(this); }

// The cast gives null for an asset that is missing or not playable audio; the hover or click then
// goes on without a sound.
void tesButton::PlaySound(const std::string& name)
{
    if (name.empty()) return;
    auto* audio = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetAudio(name));
    if (audio != nullptr) tesAudioManager::Get()->Play(audio, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
}

void tesButton::OnHoverEnter()
{
    if (!tesActionEvent::IsStoryPlaying() || !IsInputEnabled()) return;
    PlaySound(m_hoverSound);
}

bool tesButton::OnClick()
{
    if (!tesActionEvent::IsStoryPlaying() || !IsInputEnabled()) return false;
    PlaySound(m_clickSound);
    // The state is reset here because the button may no longer exist once the event has run.
    SetState(Default);
    // Without an action the answer is false, although the sound has started and the state is
    // reset.
    if (m_clickEvent.GetType() == tesActionEvent::Nothing) return false;
    // Changing the page, ending play or closing a screen deletes this button: the event runs from a copy,
    // last, and nothing of the button is touched afterwards.
    const tesActionEvent copy(m_clickEvent);
    copy.Execute();
    return true;
}

void tesButton::CollectDependencies(hcAssetDependencySet* set)
{
    hcButton::CollectDependencies(set);
    if (set == nullptr) return;
    if (!m_clickSound.empty()) set->Add("Audio", m_clickSound);
    if (!m_hoverSound.empty()) set->Add("Audio", m_hoverSound);
}

bool tesButton::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_clickSound = xml->GetString("click-sound");
    m_hoverSound = xml->GetString("hover-sound");
    // If the base load fails, the event keeps its earlier content, but both sound names have
    // already been replaced.
    if (!hcButton::Load(xml)) return false;
    return m_clickEvent.Load(xml);
}

bool tesButton::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("click-sound", m_clickSound);
    xml->SetString("hover-sound", m_hoverSound);
    if (!hcButton::Save(xml, flag)) return false;
    return m_clickEvent.Save(xml);
}

void tesButton::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    FillButtonProperties(set);
    // The pairs hold pointers to the members, so the row is bound to the button's own string and
    // not to a copy.
    for (auto [label, sound] : {std::pair{"Click sound", &m_clickSound}, std::pair{"Hover sound", &m_hoverSound}}) {
        hcProperty* row =
            set->AddProperty(new tesPropDynamic(label, *sound, new tesPropDynamicAudioProvider(5)));
        new hcPropertyBind<std::string>(row, sound, nullptr, nullptr);
    }
    m_clickEvent.FillPropertySet(set);
    hcObject::FillPropertySet(set);
}
