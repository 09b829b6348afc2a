/*
 * Takes a dialogue line through play, editor preview and inspector edits, which share the same
 * lists of scene objects. In play, Execute fills the texts and starts the vocal, Update turns the
 * end of the reveal into waiting for the reader, and OnContinue finishes the reveal or closes the
 * line. For the preview, ApplyInstantly remembers what the objects showed and UndoPreview puts it
 * back, so an undo has to come between two previews. The lists hold plain pointers into the scene,
 * so code that follows them searches again first.
 */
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
#include "engine/scene/hcStateObject.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "engine/text/hcSystemText.h"
#include "engine/text/hcTextBase.h"
#include "story/actions/ActionMarkup.h"
#include "story/actions/StoryLookups.h"
#include "story/actions/tesActActorBase.h"
#include "story/app/tesApplication.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// The text agents of a role; the texts remembered for objects found again are kept.
void CollectTextTargets(tesScene* scene, int role, tesActDialogue::Targets& targets)
{
    // The old list is moved out before the scene is tested, so without a scene the targets end up
    // empty. Its pointers may belong to deleted objects: they are just compared with the agents
    // found now, not followed.
    tesActDialogue::Targets old;
    old.swap(targets);
    if (scene == nullptr) return;
    std::vector<hcObject*> agents;
    scene->CollectAgents(role, agents);
    for (hcObject* agent : agents) {
        // This filter is what allows the other methods to cast the listed objects to hcTextBase
        // without a check.
        if (agent == nullptr || !agent->IsKindOf("TextBase")) continue;
        auto kept = std::find_if(old.begin(), old.end(), [agent](const auto& entry) { return entry.first == agent; });
        targets.emplace_back(agent, kept != old.end() ? kept->second : std::string());
    }
}

// False when the object's dialogue or name trait turned the speaker colour off.
bool UsesSpeakerColor(hcObject* object)
{
    // Either trait alone can refuse the colour. An object with neither trait counts as using it.
    for (const char* kind : {"ShowDialogue", "ShowName"}) {
        auto* trait = dynamic_cast<tesTraitActorAgent*>(object->FindModifier(kind));
        if (trait != nullptr && !trait->UsesActorColor()) return false;
    }
    return true;
}

} // namespace

bool tesActDialogue::Load(hcXML* xml)
{
    m_speaker = xml->GetString("who");
    m_phrase = xml->GetString("phrase");
    m_portraitState = xml->GetString("portrait-state");
    // A missing "portrait-auto" reads as false although a newly created line starts with true.
    // Save writes the attribute when it is true, so both values survive a round trip; changing
    // this default would change stored lines that lack it.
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
    // Volume and balance are stored just with a vocal; a line without one loads them as 1 and 0.
    if (!m_vocal.empty()) {
        xml->SetString("vocal", m_vocal);
        xml->SetFloat("volume", m_volume);
        xml->SetFloat("balance", m_balance);
    }
    xml->SetBoolIfTrue("append", m_append);
    // Left out when true, because Load takes a missing "newline" as true; "append" is the mirror
    // case with false.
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
    // Goes by role alone, without the text filter of CollectTextTargets, so agents that are not
    // texts are shown and hidden along with the boxes.
    for (hcObject* agent : agents)
        if (agent != nullptr) agent->SetVisible(visible);
}

bool tesActDialogue::IsRevealing() const
{
    // Gives false for an empty list, so a line without dialogue texts counts as fully revealed.
    // The list is followed as it stands: call FindTextTargets before this.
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
    // A system text takes the speaker's colour as an override on the object, which has to be
    // cleared for a speaker without one, or the previous speaker's colour would stay. Other texts
    // carry it as markup inside the string, so "Hello" becomes the colour in square brackets, then
    // "Hello", then "[/#]", and the next SetText replaces it together with the text.
    if (systemText != nullptr) {
        if (colored) systemText->SetColorOverride(member->m_color);
        else systemText->ClearColorOverride();
    } else if (colored) {
        shown = "[" + member->m_color.ToString() + "]" + text + "[/#]";
    }
    // An object without the "ShowDialogue" modifier has its text replaced even for an appended
    // line, so a pure name text shows the current name instead of collecting one after another.
    if (append && object->FindModifier("ShowDialogue") != nullptr) textObject->AppendText(shown, m_newline, immediate);
    else textObject->SetText(shown, immediate);
}

void tesActDialogue::Execute()
{
    FindTextTargets();
    // Skip runs Execute again, so the done mark of an earlier run is taken back before the exits
    // below may set it anew.
    ClearDone();
    // With no text to show anything in, the line reports the failure and finishes at once. Left
    // unfinished, it would wait for a reader who sees no paragraph.
    if (m_phraseTargets.empty() && m_nameTargets.empty()) {
        SetRoleVisible(tesTraitStoryAgent::RoleDialogue, false);
        SetRoleVisible(tesTraitStoryAgent::RoleName, false);
        ReportFailure("No dialogue text objects found");
        SetDone();
        return;
    }

    // The script event gets a pointer to this copy, so a change it makes reaches the boxes and the
    // story log while the authored m_phrase stays as it was.
    std::string phrase = m_phrase;
    if (tesApplication* app = tesApplication::Get(); app != nullptr) app->FireParagraphEvent(&phrase);
    // The script may have changed the scene: look the texts up again before touching them.
    FindTextTargets();
    // Expanded after the event, so variables that the script sets there already count, as do
    // references it writes into the phrase.
    phrase = ExpandVariables(phrase);
    const std::string name = GetSpeakerName(ExpandVariables(m_speaker));
    auto show = [this](Targets& targets, const std::string& text) {
        for (auto& [object, remembered] : targets) {
            auto* textObject = static_cast<hcTextBase*>(object);
            ApplyText(object, text, false, m_append);
            // An appended line lets the running text go on from where it is; any other line starts
            // the animation over.
            if (m_append) textObject->ResumeAnimation();
            else textObject->RestartAnimation(true);
            object->Update(0.0f);
        }
    };
    show(m_phraseTargets, phrase);
    show(m_nameTargets, name);
    // Visibility and the early end below go by the authored phrase and speaker, not by the
    // expanded ones: a phrase whose variables expand to nothing still shows its boxes.
    SetRoleVisible(tesTraitStoryAgent::RoleDialogue, !m_phrase.empty());
    SetRoleVisible(tesTraitStoryAgent::RoleName, !m_speaker.empty());
    SetWaitingForReader(false);
    FindActorTargets();

    // A line with neither phrase nor speaker thus serves to clear the screen: its boxes are hidden
    // above and it ends here, before portrait, vocal and log.
    if (m_phrase.empty() && m_speaker.empty()) {
        SetDone();
        return;
    }

    // The automatic portrait follows the actor. The actor is switched further down, so the state
    // it is about to get is taken from m_actorState first: an actor now in "calm" with "angry" set
    // here gives the portrait "angry". Without a new state the current one is used, and without an
    // actor on stage that has states, m_portraitState stays in force.
    std::string portraitState = m_portraitState;
    if (m_portraitAuto && m_actorStates != nullptr)
        portraitState = !m_actorState.empty() ? m_actorState : m_actorStates->GetCurrentState();
    if (m_portraitObject != nullptr && m_portraitStates != nullptr && !portraitState.empty()) {
        m_portraitStates->SetState(portraitState, true);
        m_portraitObject->SetVisible(true);
    }
    if (m_actorStates != nullptr && !m_actorState.empty()) m_actorStates->SetState(m_actorState, true);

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
    // The log receives the display name and the expanded phrase, as the reader sees them. An
    // appended line is logged with its own phrase alone, not with the text it continues.
    if (page != nullptr && player != nullptr) player->GetStoryLog().AddParagraph(page->GetUID(), name, phrase);
}

void tesActDialogue::Update(float seconds)
{
    (void)seconds;
    // IsRevealing follows the pointers in the list, which may be out of date since the last frame.
    FindTextTargets();
    // A line shown only in name texts has nothing to reveal: it waits for the reader at once, as the click
    // that ends it expects. A line that finished when it ran (nothing to show) leaves the flag alone.
    if (!IsDone() && !IsRevealing()) SetWaitingForReader(true);
}

void tesActDialogue::StopVocal()
{
    // StopGroup ends whatever plays in the vocal group, not just this line's sound. The flag keeps
    // a line with no vocal of its own from cutting off another, and turns a second call into
    // nothing.
    if (m_vocalStarted) tesAudioManager::Get()->StopGroup(tesAudioManager::kVocal);
    m_vocalStarted = false;
}

void tesActDialogue::OnContinue()
{
    FindTextTargets();
    // This branch returns without marking the line done, so it takes one more request to close it.
    // The vocal ends together with the reveal.
    if (!m_phraseTargets.empty() && IsRevealing()) {
        for (auto& entry : m_phraseTargets) static_cast<hcTextBase*>(entry.first)->FinishAnimation();
        StopVocal();
        return;
    }
    // The portrait is looked up again: a script may have deleted the one shown at Execute.
    FindActorTargets();
    // Hidden just when this line asks for a portrait. A line set to show none leaves a portrait
    // that is already visible as it is.
    if (m_portraitObject != nullptr && (!m_portraitState.empty() || m_portraitAuto)) m_portraitObject->SetVisible(false);
    SetWaitingForReader(false);
    SetRoleVisible(tesTraitStoryAgent::RoleDialogue, false);
    SetRoleVisible(tesTraitStoryAgent::RoleName, false);
    StopVocal();
    SetDone();
}

bool tesActDialogue::ApplyInstantly(bool full)
{
    // An empty saved state tells UndoPreview that there is nothing to put back. Clearing both here
    // keeps states of an earlier preview from being restored after one that did not touch the
    // portrait or the actor.
    m_portraitObject = nullptr;
    m_portraitStates = nullptr;
    m_savedPortraitState.clear();
    m_savedActorState.clear();
    m_previewing = false;
    FindTextTargets();
    m_previewing = true;
    // The text is remembered right before it is overwritten. Running this twice without
    // UndoPreview in between would remember the previewed text as the original, which is why
    // SetSpeaker, SetPhrase and EditStateRow undo first. The phrase is shown as authored, with its
    // variables unexpanded.
    for (auto& [object, remembered] : m_phraseTargets) {
        remembered = static_cast<hcTextBase*>(object)->GetText();
        ApplyText(object, m_phrase, true, m_append);
    }
    const std::string name = GetSpeakerName(m_speaker);
    for (auto& [object, remembered] : m_nameTargets) {
        remembered = static_cast<hcTextBase*>(object)->GetText();
        ApplyText(object, name, true, m_append);
    }

    m_previewSpeaker = m_speaker;
    FindActorTargets();
    if (m_actorStates != nullptr && !m_actorState.empty()) {
        // Must be read before SetState, or the undo would restore the previewed state.
        m_savedActorState = m_actorStates->GetCurrentState();
        m_actorStates->SetState(m_actorState, false);
    }
    // A partial preview stops at the texts and the actor. The saved portrait state is still empty
    // then, so the undo leaves the portrait alone.
    if (!full) return true;
    std::string portraitState = m_portraitState;
    // Unlike in Execute, the actor has already been switched above, so its current state is the
    // one this line gives it.
    if (m_portraitAuto && m_actorStates != nullptr) portraitState = m_actorStates->GetCurrentState();
    if (m_portraitObject != nullptr && m_portraitStates != nullptr && !portraitState.empty()) {
        m_savedPortraitVisible = m_portraitObject->IsVisible();
        m_savedPortraitState = m_portraitStates->GetCurrentState();
        m_portraitStates->SetState(portraitState, false);
        m_portraitObject->SetVisible(true);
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
            // The override sits on the object, not in its string, so putting the text back would
            // not remove the speaker's colour.
            if (auto* systemText = dynamic_cast<hcSystemText*>(object); systemText != nullptr)
                systemText->ClearColorOverride();
            static_cast<hcTextBase*>(object)->SetText(remembered, true);
        }
    }
    // The portrait and the actor of the speaker the preview showed, found again in the scene as it is now.
    FindActorTargetsFor(m_previewSpeaker);
    if (m_portraitObject != nullptr && m_portraitStates != nullptr && !m_savedPortraitState.empty()) {
        m_portraitStates->SetState(m_savedPortraitState, false);
        m_portraitObject->SetVisible(m_savedPortraitVisible);
    }
    if (m_actorStates != nullptr && !m_savedActorState.empty()) m_actorStates->SetState(m_savedActorState, false);
    // Cleared so that another call does not force the actor and the portrait back to these states
    // later on.
    m_savedPortraitState.clear();
    m_savedActorState.clear();
}

void tesActDialogue::FindActorTargetsFor(const std::string& speaker)
{
    // Everything is reset before the first exit, so a failed search leaves null pointers and an
    // empty m_portraitSpeaker rather than the previous speaker's objects.
    m_actorStates = nullptr;
    m_portraitObject = nullptr;
    m_portraitStates = nullptr;
    m_portraitSpeaker.clear();
    const tesCastMember* member = FindCastMember(speaker);
    tesScene* scene = CurrentScene();
    if (speaker.empty() || member == nullptr || scene == nullptr) return;
    // The markup test concerns the actor on stage alone; a cast member without markup can still
    // have a portrait, searched for below.
    if (member->HasMarkup()) {
        const tesObject* actor = tesActActorBase::FindActorOnStage(speaker);
        hcObject* object = actor != nullptr ? actor->GetEngineObject() : nullptr;
        if (object != nullptr && object->IsKindOf("StateObject")) m_actorStates = dynamic_cast<hcStateObject*>(object);
    }
    std::vector<hcObject*> agents;
    scene->CollectAgents(tesTraitStoryAgent::RolePortrait, agents);
    for (hcObject* agent : agents) {
        if (agent == nullptr || !agent->IsKindOf("StateObject")) continue;
        const auto* trait = dynamic_cast<tesTraitPortraitAgent*>(agent->FindModifier("Portrait"));
        auto* states = dynamic_cast<hcStateObject*>(agent);
        if (trait == nullptr || states == nullptr || trait->GetActor() != speaker) continue;
        m_portraitObject = agent;
        m_portraitStates = states;
        // Set together with the portrait, so an empty m_portraitSpeaker means that none was found.
        // OnSpeakerEdited relies on this to tell whether the old speaker had one.
        m_portraitSpeaker = speaker;
    }
}

void tesActDialogue::CollectSpeakers(std::vector<std::string>& names) const
{
    tesStoryManager* story = tesStoryManager::Get();
    const tesPage* page = story != nullptr ? story->GetCurrentPage() : nullptr;
    if (page == nullptr) return;
    const tesActionList& actions = page->GetActions();
    // Names are added to whatever the caller's list holds, and a speaker with several lines is
    // added once for each. FillPropertySet sorts the list and drops the repeats.
    for (size_t i = 0; i < actions.GetCount(); ++i) {
        const auto* other = dynamic_cast<const tesActDialogue*>(actions.GetAt(i));
        if (other == nullptr || other == this || other->m_speaker.empty() || other->m_speaker == m_speaker) continue;
        names.push_back(other->m_speaker);
    }
}

void tesActDialogue::SetSpeaker(const std::string& speaker, bool refresh)
{
    m_speaker = speaker;
    // The speaker has already changed here, yet the undo still finds the right actor and portrait
    // because it goes by m_previewSpeaker. The new preview is always the full one, portrait
    // included. Without refresh, the objects keep showing the old speaker.
    if (m_previewing && refresh) {
        UndoPreview();
        ApplyInstantly(true);
    }
    NotifyChanged();
}

void tesActDialogue::SetPhrase(const std::string& phrase, bool refresh)
{
    m_phrase = phrase;
    // Undone before it is shown again, so that an appended phrase is added to the original text
    // and not to its own previous preview.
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
    auto* dialogue = static_cast<tesActDialogue*>(action);
    if (dialogue == nullptr) return;
    dialogue->FindTextTargets();
    for (auto& entry : dialogue->m_nameTargets) dialogue->ApplyText(entry.first, dialogue->m_speaker, true, false);
    // The state name was picked from the previous speaker's portrait and need not exist in the new
    // one's.
    dialogue->m_portraitState.clear();
    // Another actor brings other portrait and state rows, and its own portrait into the preview.
    if (dialogue->m_speaker != dialogue->m_portraitSpeaker) {
        const bool member = FindCastMember(dialogue->m_speaker) != nullptr;
        // Changing from one speaker outside the cast to another, with no portrait before, skips
        // all of this: neither has actor rows, and the name texts were updated above. The test has
        // to read m_portraitSpeaker before the undo, whose search overwrites it.
        if (member || !dialogue->m_portraitSpeaker.empty()) {
            if (dialogue->m_previewing) {
                dialogue->UndoPreview();
                dialogue->ApplyInstantly(true);
            }
            // Without a preview no search has run since the edit, and AddActorRows returns before
            // its own for a speaker outside the cast. The old name would remain and make each
            // further edit pass the test above again.
            if (!member) dialogue->m_portraitSpeaker.clear();
            if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
        }
    }
    dialogue->NotifyChanged();
}

namespace {

// The state a row's choice names when the rows list the set's states from index first on; "" otherwise.
std::string StateOfChoice(const hcStateObject* states, int32_t choice, int32_t first)
{
    // With the states "calm" and "angry" and first 1, choice 2 gives index 1, "angry", and choice
    // 0 gives "". The comparison comes before the cast, since a negative difference would turn
    // into a huge index. A choice past the end also gives "".
    if (states == nullptr || choice < first) return {};
    const std::vector<std::string>& names = states->GetStateNames();
    const size_t index = static_cast<size_t>(choice - first);
    return index < names.size() ? names[index] : std::string();
}

} // namespace

void tesActDialogue::EditStateRow(void (*pick)(tesActDialogue&))
{
    // Only a previewed line shows the change; the editor takes back only previews it asked for.
    const bool previewing = m_previewing;
    // UndoPreview clears m_previewing, hence the copy above, and leaves the actor targets pointing
    // at the previewed speaker's objects. FindActorTargets therefore has to follow it, so that
    // pick reads the state names of the current speaker.
    if (previewing) UndoPreview();
    FindActorTargets();
    pick(*this);
    if (previewing) ApplyInstantly(true);
    NotifyChanged();
}

void tesActDialogue::OnActorStateEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* dialogue = static_cast<tesActDialogue*>(action);
    if (dialogue == nullptr) return;
    // Row 0 is "(Don't change)", so the states start at 1 and row 0 stores an empty name.
    dialogue->EditStateRow([](tesActDialogue& d) { d.m_actorState = StateOfChoice(d.m_actorStates, d.m_actorStateChoice, 1); });
}

void tesActDialogue::OnPortraitEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* dialogue = static_cast<tesActDialogue*>(action);
    if (dialogue == nullptr) return;
    dialogue->EditStateRow([](tesActDialogue& d) {
        // Row 0 is automatic, row 1 shows no portrait and the states start at row 2. Choice 1
        // clears both the flag and the name; choice 3 clears the flag and stores the second state.
        d.m_portraitAuto = d.m_portraitChoice <= 0;
        d.m_portraitState = StateOfChoice(d.m_portraitStates, d.m_portraitChoice, 2);
    });
}

void tesActDialogue::OnPhraseEdited(hcProperty* property, void* action)
{
    auto* dialogue = static_cast<tesActDialogue*>(action);
    if (dialogue == nullptr) return;
    // The direct way below replaces the whole text, which would wipe the earlier lines that an
    // appended phrase continues. Such a line goes through the general preview callback instead.
    if (dialogue->m_append) {
        tesAction::OnPropertyEditedPreview(property, action);
        return;
    }
    dialogue->FindTextTargets();
    // Writes just the shown text. The texts remembered for the preview are kept by the search
    // above, so an undo still brings back the original.
    for (auto& entry : dialogue->m_phraseTargets) dialogue->ApplyText(entry.first, dialogue->m_phrase, true, false);
    dialogue->NotifyChanged();
}

void tesActDialogue::OnAppendEdited(hcProperty* property, void* action)
{
    if (action == nullptr) return;
    tesAction::OnPropertyEditedRebuild(property, action);
    tesActionNotifier::Get()->NotifyDialogueLayout();
}

void tesActDialogue::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);

    std::vector<std::string> speakers;
    CollectSpeakers(speakers);
    if (tesStoryManager* story = tesStoryManager::Get(); story != nullptr) {
        const std::vector<std::string> ids = story->GetCastManager().GetMemberIds();
        speakers.insert(speakers.end(), ids.begin(), ids.end());
    }
    // CollectSpeakers leaves out this line's own speaker, who may also be outside the cast;
    // without this the list could lack the value it has to show.
    if (!m_speaker.empty()) speakers.push_back(m_speaker);
    std::sort(speakers.begin(), speakers.end());
    // unique removes just neighbouring repeats, so it depends on the sort before it.
    speakers.erase(std::unique(speakers.begin(), speakers.end()), speakers.end());
    hcPropStringEnum* name = set->AddStringEnum("Name", &m_speaker, &tesActDialogue::OnSpeakerEdited, this);
    for (const std::string& speaker : speakers) name->AddChoice(speaker);

    set->AddLongString("Phrase", &m_phrase, &tesActDialogue::OnPhraseEdited, this)->SetFocus(s_focusPhrase);
    tesScene* scene = CurrentScene();
    if (scene == nullptr || scene->FindAgent(tesTraitStoryAgent::RoleDialogue, "TextBase") == nullptr) {
        set->AddProperty(new tesPropMessage("Hint: There are no text objects in the current scene that can display "
                                            "this dialogue.\n\nClick here to learn more.",
                                            4, 0));
    }
    set->AddBool("Append", &m_append, &tesActDialogue::OnAppendEdited, this);
    // ApplyText passes m_newline on when it appends and nowhere else, so the row would have no
    // effect on other lines.
    if (m_append) set->AddBool("On new line", &m_newline, &tesAction::OnPropertyEditedPreview, this);
    AddActorRows(set);

    set->AddTitle("Vocal");
    hcProperty* asset = set->AddProperty(
        new tesPropDynamic("Audio asset", m_vocal, new tesPropDynamicAudioProvider(tesPropDynamicAudioProvider::Vocal)));
    new hcPropertyBind<std::string>(asset, &m_vocal, &tesAction::OnPropertyEdited, this);
    // The slider limits match the ranges that Load clamps to: 0 to 1 for the volume, -1 to 1 for
    // the balance.
    set->AddSlider("Volume", &m_volume, 0.0f, 1.0f);
    set->AddSlider("Balance", &m_balance, -1.0f, 1.0f);
}

void tesActDialogue::AddActorRows(hcPropertySet* set)
{
    const tesCastMember* member = FindCastMember(m_speaker);
    if (member == nullptr || CurrentScene() == nullptr) return;
    // Added before it is known whether a row will follow, because it has to stand above them.
    hcProperty* title = set->AddTitle("[Actor] " + m_speaker);
    FindActorTargets();
    bool added = false;
    // An actor with a single state offers nothing to change to.
    if (member->HasMarkup() && m_actorStates != nullptr && m_actorStates->GetStateNames().size() > 1) {
        const std::vector<std::string>& names = m_actorStates->GetStateNames();
        const auto found = std::find(names.begin(), names.end(), m_actorState);
        // The row number is worked out from the stored name on each fill, as Save keeps the name
        // alone. The second state has index 1 and becomes choice 2; an empty or unknown name
        // becomes 0, "(Don't change)".
        m_actorStateChoice = found != names.end() ? static_cast<int32_t>(found - names.begin()) + 1 : 0;
        hcPropEnum* row = set->AddEnum("Change state", &m_actorStateChoice, &tesActDialogue::OnActorStateEdited, this);
        row->AddChoice("(Don't change)");
        for (const std::string& name : names) row->AddChoice(name);
        added = true;
    }
    if (m_portraitStates != nullptr) {
        const std::vector<std::string>& names = m_portraitStates->GetStateNames();
        const auto found = std::find(names.begin(), names.end(), m_portraitState);
        // A state found by name wins over the automatic flag: the second state becomes choice 3.
        // Otherwise the flag decides between row 0 and row 1. OnPortraitEdited turns the number
        // back with the same offset of 2, so the two must change together.
        m_portraitChoice = found != names.end() ? static_cast<int32_t>(found - names.begin()) + 2 : m_portraitAuto ? 0 : 1;
        hcPropEnum* row = set->AddEnum("Portrait", &m_portraitChoice, &tesActDialogue::OnPortraitEdited, this);
        row->AddChoice("(Automatic)")->AddChoice("(Don't show portrait)");
        for (const std::string& name : names) row->AddChoice(name);
        added = true;
    }
    if (!added) set->RemoveProperty(title, true);
}
