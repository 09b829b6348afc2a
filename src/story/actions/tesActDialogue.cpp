#include "story/actions/tesActDialogue.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcAudio.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/dynamic/ExpandVariables.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "engine/text/hcSystemText.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesApplication.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

tesScene* CurrentScene()
{
    tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetCurrentScene() : nullptr;
}

tesCastMember* FindCastMember(const std::string& id)
{
    tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetCastManager().FindMember(id) : nullptr;
}

void SetWaitingForReader(bool waiting)
{
    tesStoryManager* story = tesStoryManager::Get();
    tesStoryPlayer* player = story != nullptr ? story->GetStoryPlayer() : nullptr;
    if (player != nullptr) player->SetWaitingForReader(waiting);
}

// The text agents of a role; the texts remembered for objects found again are kept.
void CollectTextTargets(tesScene* scene, int role, tesActDialogue::Targets& targets)
{
    tesActDialogue::Targets old;
    old.swap(targets);
    if (scene == nullptr) return;
    std::vector<hcObject*> agents;
    scene->CollectAgents(role, agents);
    for (hcObject* agent : agents) {
        if (agent == nullptr || !agent->IsKindOf("TextBase")) continue;
        auto kept = std::find_if(old.begin(), old.end(), [agent](const auto& entry) { return entry.first == agent; });
        targets.emplace_back(agent, kept != old.end() ? kept->second : std::string());
    }
}

// False when the object's dialogue or name trait turned the speaker colour off.
bool UsesSpeakerColor(hcObject* object)
{
    for (const char* kind : {"ShowDialogue", "ShowName"}) {
        auto* trait = dynamic_cast<tesTraitActorAgent*>(object->FindModifier(kind));
        if (trait != nullptr && !trait->UsesActorColor()) return false;
    }
    return true;
}

float ReadClamped(hcXML* xml, const char* name, float def, float low, float high)
{
    const float value = xml->GetFloat(name, def);
    return std::isnan(value) ? def : std::clamp(value, low, high);
}

} // namespace

bool tesActDialogue::Load(hcXML* xml)
{
    m_speaker = xml->GetString("who");
    m_phrase = xml->GetString("phrase");
    m_portraitState = xml->GetString("portrait-state");
    m_portraitAuto = xml->GetBool("portrait-auto", false);
    m_actorState = xml->GetString("actor-state");
    m_vocal = xml->GetString("vocal");
    m_volume = ReadClamped(xml, "volume", 1.0f, 0.0f, 1.0f);
    m_balance = ReadClamped(xml, "balance", 0.0f, -1.0f, 1.0f);
    m_append = xml->GetBool("append", false);
    m_newline = xml->GetBool("newline", true);
    return true;
}

bool tesActDialogue::Save(hcXML* xml)
{
    xml->SetString("who", m_speaker);
    xml->SetString("phrase", m_phrase);
    if (!m_portraitState.empty()) xml->SetString("portrait-state", m_portraitState);
    xml->SetBoolIfTrue("portrait-auto", m_portraitAuto);
    if (!m_actorState.empty()) xml->SetString("actor-state", m_actorState);
    if (!m_vocal.empty()) {
        xml->SetString("vocal", m_vocal);
        xml->SetFloat("volume", m_volume);
        xml->SetFloat("balance", m_balance);
    }
    xml->SetBoolIfTrue("append", m_append);
    xml->SetBoolIfFalse("newline", m_newline);
    return true;
}

void tesActDialogue::FindTextTargets()
{
    tesScene* scene = CurrentScene();
    CollectTextTargets(scene, tesTraitStoryAgent::RoleDialogue, m_phraseTargets);
    CollectTextTargets(scene, tesTraitStoryAgent::RoleName, m_nameTargets);
}

std::string tesActDialogue::GetSpeakerName(const std::string& id)
{
    const tesCastMember* member = FindCastMember(id);
    return member != nullptr ? member->m_name : id;
}

void tesActDialogue::SetRoleVisible(int role, bool visible)
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr) return;
    std::vector<hcObject*> agents;
    scene->CollectAgents(role, agents);
    for (hcObject* agent : agents)
        if (agent != nullptr) agent->SetVisible(visible);
}

bool tesActDialogue::IsRevealing() const
{
    return std::any_of(m_phraseTargets.begin(), m_phraseTargets.end(), [](const auto& entry) {
        return static_cast<hcTextBase*>(entry.first)->IsRevealRunning();
    });
}

void tesActDialogue::ApplyText(hcObject* object, const std::string& text, bool immediate, bool append)
{
    auto* textObject = dynamic_cast<hcTextBase*>(object);
    if (textObject == nullptr) return;
    const tesCastMember* member = FindCastMember(m_speaker);
    const bool colored = member != nullptr && UsesSpeakerColor(object);
    auto* systemText = dynamic_cast<hcSystemText*>(object);
    std::string shown = text;
    if (systemText != nullptr) {
        if (colored) systemText->SetColorOverride(member->m_color);
        else systemText->ClearColorOverride();
    } else if (colored) {
        shown = "[" + member->m_color.ToString() + "]" + text + "[/#]";
    }
    if (append && object->FindModifier("ShowDialogue") != nullptr) textObject->AppendText(shown, m_newline, immediate);
    else textObject->SetText(shown, immediate);
}

void tesActDialogue::Execute()
{
    FindTextTargets();
    ClearDone();
    if (m_phraseTargets.empty() && m_nameTargets.empty()) {
        SetRoleVisible(tesTraitStoryAgent::RoleDialogue, false);
        SetRoleVisible(tesTraitStoryAgent::RoleName, false);
        ReportFailure("No dialogue text objects found");
        SetDone();
        return;
    }

    std::string phrase = m_phrase;
    if (tesApplication* app = tesApplication::Get(); app != nullptr) app->FireParagraphEvent(&phrase);
    // The script may have changed the scene: look the texts up again before touching them.
    FindTextTargets();
    phrase = ExpandVariables(phrase);
    const std::string name = GetSpeakerName(ExpandVariables(m_speaker));
    auto show = [this](Targets& targets, const std::string& text) {
        for (auto& [object, remembered] : targets) {
            auto* textObject = static_cast<hcTextBase*>(object);
            ApplyText(object, text, false, m_append);
            if (m_append) textObject->ResumeAnimation();
            else textObject->RestartAnimation(true);
            object->Update(0.0f);
        }
    };
    show(m_phraseTargets, phrase);
    show(m_nameTargets, name);
    SetRoleVisible(tesTraitStoryAgent::RoleDialogue, !m_phrase.empty());
    SetRoleVisible(tesTraitStoryAgent::RoleName, !m_speaker.empty());
    SetWaitingForReader(false);

    if (m_phrase.empty() && m_speaker.empty()) {
        SetDone();
        return;
    }

    m_vocalStarted = false;
    if (!m_vocal.empty()) {
        auto* audio = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetAudio(m_vocal));
        if (audio != nullptr) tesAudioManager::Get()->Play(audio, tesAudioManager::kVocal, m_volume, m_balance, 0);
        else ReportFailure("Audio asset missing or undefined: " + m_vocal);
        m_vocalStarted = true;
    }

    tesStoryManager* story = tesStoryManager::Get();
    tesPage* page = story != nullptr ? story->GetCurrentPage() : nullptr;
    tesStoryPlayer* player = story != nullptr ? story->GetStoryPlayer() : nullptr;
    if (page != nullptr && player != nullptr) player->GetStoryLog().AddParagraph(page->GetUID(), name, phrase);
}

void tesActDialogue::Update(float seconds)
{
    (void)seconds;
    FindTextTargets();
    if (!m_phraseTargets.empty() && !IsRevealing()) SetWaitingForReader(true);
}

void tesActDialogue::StopVocal()
{
    if (m_vocalStarted) tesAudioManager::Get()->StopGroup(tesAudioManager::kVocal);
    m_vocalStarted = false;
}

void tesActDialogue::OnContinue()
{
    FindTextTargets();
    if (!m_phraseTargets.empty() && IsRevealing()) {
        for (auto& entry : m_phraseTargets) static_cast<hcTextBase*>(entry.first)->FinishAnimation();
        StopVocal();
        return;
    }
    SetWaitingForReader(false);
    SetRoleVisible(tesTraitStoryAgent::RoleDialogue, false);
    SetRoleVisible(tesTraitStoryAgent::RoleName, false);
    StopVocal();
    SetDone();
}

bool tesActDialogue::ApplyInstantly(bool full)
{
    (void)full;
    m_previewing = false;
    FindTextTargets();
    m_previewing = true;
    for (auto& [object, remembered] : m_phraseTargets) {
        remembered = static_cast<hcTextBase*>(object)->GetText();
        ApplyText(object, m_phrase, true, m_append);
    }
    const std::string name = GetSpeakerName(m_speaker);
    for (auto& [object, remembered] : m_nameTargets) {
        remembered = static_cast<hcTextBase*>(object)->GetText();
        ApplyText(object, name, true, m_append);
    }
    return true;
}

void tesActDialogue::UndoPreview()
{
    m_previewing = false;
    // Only objects still in the scene get their text back; the remembered texts stay with them.
    FindTextTargets();
    for (Targets* targets : {&m_phraseTargets, &m_nameTargets}) {
        for (auto& [object, remembered] : *targets) {
            if (auto* systemText = dynamic_cast<hcSystemText*>(object); systemText != nullptr)
                systemText->ClearColorOverride();
            static_cast<hcTextBase*>(object)->SetText(remembered, true);
        }
    }
}

void tesActDialogue::SetSpeaker(const std::string& speaker, bool refresh)
{
    m_speaker = speaker;
    if (m_previewing && refresh) {
        UndoPreview();
        ApplyInstantly(true);
    }
    NotifyChanged();
}

void tesActDialogue::SetPhrase(const std::string& phrase, bool refresh)
{
    m_phrase = phrase;
    if (m_previewing && refresh) {
        UndoPreview();
        ApplyInstantly(true);
    }
    NotifyChanged();
}

std::string tesActDialogue::GetSummary() const
{
    if (m_phrase.empty() && m_speaker.empty()) return "(Empty)";
    if (!m_speaker.empty()) return m_speaker + ": " + m_phrase;
    return m_phrase;
}

void tesActDialogue::CollectDependencies(hcAssetDependencySet& set)
{
    if (!m_vocal.empty()) set.Add("Audio", m_vocal);
}

void tesActDialogue::OnSpeakerEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* dialogue = static_cast<tesActDialogue*>(action);
    if (dialogue == nullptr) return;
    dialogue->FindTextTargets();
    for (auto& entry : dialogue->m_nameTargets) dialogue->ApplyText(entry.first, dialogue->m_speaker, true, false);
    dialogue->m_portraitState.clear();
    dialogue->NotifyChanged();
}

void tesActDialogue::OnPhraseEdited(hcProperty* property, void* action)
{
    auto* dialogue = static_cast<tesActDialogue*>(action);
    if (dialogue == nullptr) return;
    if (dialogue->m_append) {
        tesAction::OnPropertyEditedPreview(property, action);
        return;
    }
    dialogue->FindTextTargets();
    for (auto& entry : dialogue->m_phraseTargets) dialogue->ApplyText(entry.first, dialogue->m_phrase, true, false);
    dialogue->NotifyChanged();
}

void tesActDialogue::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);

    std::vector<std::string> speakers;
    if (tesStoryManager* story = tesStoryManager::Get(); story != nullptr) speakers = story->GetCastManager().GetMemberIds();
    if (!m_speaker.empty()) speakers.push_back(m_speaker);
    std::sort(speakers.begin(), speakers.end());
    speakers.erase(std::unique(speakers.begin(), speakers.end()), speakers.end());
    hcPropStringEnum* name = set->AddStringEnum("Name", &m_speaker, &tesActDialogue::OnSpeakerEdited, this);
    for (const std::string& speaker : speakers) name->AddChoice(speaker);

    set->AddLongString("Phrase", &m_phrase, &tesActDialogue::OnPhraseEdited, this);
    tesScene* scene = CurrentScene();
    if (scene == nullptr || scene->FindAgent(tesTraitStoryAgent::RoleDialogue, "TextBase") == nullptr) {
        set->AddProperty(new tesPropMessage("Hint: There are no text objects in the current scene that can display "
                                            "this dialogue.\n\nClick here to learn more.",
                                            4, 0));
    }
    set->AddBool("Append", &m_append, &tesAction::OnPropertyEditedRebuild, this);
    if (m_append) set->AddBool("On new line", &m_newline, &tesAction::OnPropertyEditedPreview, this);

    set->AddTitle("Vocal");
    hcProperty* asset = set->AddProperty(
        new tesPropDynamic("Audio asset", m_vocal, new tesPropDynamicAudioProvider(tesPropDynamicAudioProvider::Vocal)));
    new hcPropertyBind<std::string>(asset, &m_vocal, &tesAction::OnPropertyEdited, this);
    set->AddSlider("Volume", &m_volume, 0.0f, 1.0f);
    set->AddSlider("Balance", &m_balance, -1.0f, 1.0f);
}
