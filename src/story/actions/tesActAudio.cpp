/*
 * Starts and stops sounds through the audio manager, sorted into a music, an effects and a vocal
 * group. The play actions differ in group, flags and asset filter but all go through PlayAsset,
 * which finds the asset by name and reports a failure. The stop actions address the same groups as
 * a whole, so they end whatever plays there, whichever action started it. Only music can be
 * stopped with a fade.
 */
#include "story/actions/tesActAudio.h"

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
#include "story/actions/ActionMarkup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Plays the named audio asset into the group; an unknown or empty name is reported and nothing plays.
void PlayAsset(const tesAction& action, const std::string& name, int group, float volume, float pan, int flags)
{
    // A dynamic_cast of null gives null, so an empty name, a missing asset and one that is not
    // playable all end in the same report.
    auto* audio = name.empty() ? nullptr : dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetAudio(name));
    if (audio == nullptr) {
        action.ReportFailure("Audio asset missing or undefined");
        return;
    }
    tesAudioManager::Get()->Play(audio, group, volume, pan, flags);
}

// The caller supplies the text for an action without an asset, since "Play BGM ..." and "Play
// sound ..." cannot be built from the icon name.
std::string PlaySummary(const std::string& name, const char* withoutName, const char* icon)
{
    if (name.empty()) return withoutName;
    return std::string("Play #ICON:") + icon + "##LINE[" + name + "]#END";
}

void AddAssetRow(hcPropertySet* set, tesAction* action, std::string* name, int32_t usageMask)
{
    hcProperty* row = set->AddProperty(new tesPropDynamic("Audio asset", *name, new tesPropDynamicAudioProvider(usageMask)));
    // The bind gets the address of the name field and the action, so both must live as long as the
    // row does.
    new hcPropertyBind<std::string>(row, name, &tesAction::OnPropertyEdited, action);
}

void AddAudioDependency(hcAssetDependencySet& set, const std::string& name)
{
    // An action without a chosen asset adds no entry, which keeps an empty name out of the
    // dependencies.
    if (!name.empty()) set.Add("Audio", name);
}

} // namespace

// ---- Play BGM ---------------------------------------------------------------------------------------------

void tesActPlayMusic::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddAssetRow(set, this, &m_name, tesPropDynamicAudioProvider::Music);
    set->AddSlider("Volume", &m_volume, 0.0f, 1.0f);
    set->AddBool("Looping", &m_loop);
    set->AddBool("Crossfade", &m_crossFade);
}

bool tesActPlayMusic::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    // A volume outside the slider's range is pulled back into it, so 1.7 becomes 1; an absent one
    // means full volume.
    m_volume = ReadClamped(xml, "volume", 1.0f, 0.0f, 1.0f);
    m_loop = xml->GetBool("loop", true);
    m_crossFade = xml->GetBool("fade", true);
    return true;
}

bool tesActPlayMusic::Save(hcXML* xml)
{
    xml->SetString("name", m_name);
    xml->SetFloat("volume", m_volume);
    // Written even when false: Load takes an absent "loop" or "fade" as true, so leaving out a
    // false would turn it on again.
    xml->SetBool("loop", m_loop);
    xml->SetBool("fade", m_crossFade);
    return true;
}

void tesActPlayMusic::Execute()
{
    // The two options combine as bits: looping without crossfade gives kLoop alone, and both
    // switched off give 0. Music has no balance, hence the pan of 0 in the call below.
    const int flags = (m_loop ? tesAudioManager::kLoop : 0) | (m_crossFade ? tesAudioManager::kCrossFade : 0);
    PlayAsset(*this, m_name, tesAudioManager::kMusic, m_volume, 0.0f, flags);
}

std::string tesActPlayMusic::GetSummary() const { return PlaySummary(m_name, "Play BGM ...", "playbgm"); }

void tesActPlayMusic::CollectDependencies(hcAssetDependencySet& set) { AddAudioDependency(set, m_name); }

// ---- Play sound effect ------------------------------------------------------------------------------------

void tesActPlaySound::AddSoundRows(hcPropertySet* set, int32_t usageMask)
{
    // Effects and vocals share these rows; the usage mask decides which kind of audio asset the
    // row is meant to offer.
    AddAssetRow(set, this, &m_name, usageMask);
    set->AddSlider("Volume", &m_volume, 0.0f, 1.0f);
    set->AddSlider("Balance", &m_balance, -1.0f, 1.0f);
}

void tesActPlaySound::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddSoundRows(set, tesPropDynamicAudioProvider::Effect);
    set->AddBool("Looping", &m_loop);
}

bool tesActPlaySound::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    m_volume = ReadClamped(xml, "volume", 1.0f, 0.0f, 1.0f);
    // Unlike music, an effect plays once unless the document says otherwise.
    m_loop = xml->GetBool("loop", false);
    // The balance runs from -1 to 1 with 0 as the middle, so a stored -3 is read as -1.
    m_balance = ReadClamped(xml, "balance", 0.0f, -1.0f, 1.0f);
    return true;
}

bool tesActPlaySound::Save(hcXML* xml)
{
    xml->SetString("name", m_name);
    xml->SetFloat("volume", m_volume);
    xml->SetBool("loop", m_loop);
    xml->SetFloat("balance", m_balance);
    return true;
}

void tesActPlaySound::Execute()
{
    PlayAsset(*this, m_name, tesAudioManager::kEffects, m_volume, m_balance, m_loop ? tesAudioManager::kLoop : 0);
}

std::string tesActPlaySound::GetSummary() const { return PlaySummary(m_name, "Play sound ...", "playsnd"); }

void tesActPlaySound::CollectDependencies(hcAssetDependencySet& set) { AddAudioDependency(set, m_name); }

// ---- Play vocal -------------------------------------------------------------------------------------------

void tesActPlayVocal::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddSoundRows(set, tesPropDynamicAudioProvider::Vocal);
}

bool tesActPlayVocal::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    m_volume = ReadClamped(xml, "volume", 1.0f, 0.0f, 1.0f);
    m_balance = ReadClamped(xml, "balance", 0.0f, -1.0f, 1.0f);
    return true;
}

bool tesActPlayVocal::Save(hcXML* xml)
{
    xml->SetString("name", m_name);
    xml->SetFloat("volume", m_volume);
    xml->SetFloat("balance", m_balance);
    return true;
}

// Flags of 0 mean that a vocal neither loops nor crossfades, which is why neither setting is
// offered, loaded or saved for it.
void tesActPlayVocal::Execute() { PlayAsset(*this, m_name, tesAudioManager::kVocal, m_volume, m_balance, 0); }

std::string tesActPlayVocal::GetSummary() const { return PlaySummary(m_name, "Play vocal ...", "playvocal"); }

// ---- Stopping ---------------------------------------------------------------------------------------------

void tesActStopMusic::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    // The largest float as upper bound leaves the fade time without a practical limit; the lower
    // bound keeps negative times out of the inspector.
    set->AddFloat("Fade time (sec)", &m_fade, 0.0f, std::numeric_limits<float>::max());
}

bool tesActStopMusic::Load(hcXML* xml)
{
    const float fade = xml->GetFloat("fade", 0.0f);
    // Infinity and NaN become 0, an immediate stop. A negative number is kept as read and dealt
    // with in Execute.
    m_fade = std::isfinite(fade) ? fade : 0.0f;
    return true;
}

bool tesActStopMusic::Save(hcXML* xml)
{
    xml->SetFloat("fade", m_fade);
    return true;
}

void tesActStopMusic::Execute()
{
    // Negative times count as no fade: a document with -2 stops the music at once, exactly as 0
    // does, and StopMusic receives positive times only.
    if (m_fade <= 0.0f)
        tesAudioManager::Get()->StopGroup(tesAudioManager::kMusic);
    else
        tesAudioManager::Get()->StopMusic(m_fade);
}

void tesActStopVocal::Execute() { tesAudioManager::Get()->StopGroup(tesAudioManager::kVocal); }

void tesActStopSound::Execute() { tesAudioManager::Get()->StopGroup(tesAudioManager::kEffects); }
