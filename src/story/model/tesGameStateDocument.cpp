/*
 * Turns a running story into a saved-game document and back. Compose writes the header values and
 * then one element for each part of the state, while Restore enters the saved page and feeds those
 * elements back to the story, the audio manager and the camera. The helpers share one XML cursor,
 * so each element that is entered must be left again before the next part is read. Restore follows
 * its own order rather than the document's, because later steps build on earlier ones.
 */
#include "story/model/tesGameStateDocument.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResource.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/FiniteMarkup.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModifier.h"
#include "story/model/tesGameStateStory.h"
#include "story/model/tesPageUID.h"

#include <cstdio>
#include <memory>

namespace {

// Adds a child, lets `write` fill it, and goes back to the parent.
template <class Write>
void AddElement(hcXML& xml, const char* tag, Write write)
{
    // If no child was added the cursor has not moved, so neither the writer nor Leave may run;
    // Leave would step out of the parent.
    if (!xml.AddChild(tag)) return;
    write();
    xml.Leave();
}

// Writes nothing when no music plays. RestoreAudio takes a missing "BGM" element as silence.
void WriteBgm(hcXML& xml)
{
    if (!tesAudioManager::Exists()) return;
    const tesMusicState& music = tesAudioManager::Get()->GetMusicState();
    if (!music.playing) return;
    AddElement(xml, "BGM", [&] {
        xml.SetString("name", music.assetName);
        xml.SetFloat("volume", music.volume);
        xml.SetBool("loop", music.loop);
    });
}

void WriteCamera(tesGameStateStory& story, hcXML& xml)
{
    hcObject* camera = story.GetCamera();
    if (camera == nullptr) return;
    AddElement(xml, "Camera", [&] {
        xml.SetVector2("pan", camera->GetPosition());
        xml.SetFloat("zoom", camera->GetScale());
        xml.SetFloat("rotation", camera->GetRotation());
        // The type name serves as the element's tag, and RestoreCamera reads the tag back to
        // create the modifier.
        for (hcObjectModifier* modifier : camera->GetModifiers())
            AddElement(xml, modifier->GetTypeName().c_str(), [&] { modifier->Save(&xml, 1); });
    });
}

void RestoreActors(tesGameStateStory& story, hcXML& xml)
{
    if (!xml.EnterChild("ActorObjects")) return;
    if (xml.EnterChild("Actor")) {
        do {
            const std::string name = xml.GetString("name");
            // An entry without a name is skipped, and a missing object uid is passed on as 0.
            if (!name.empty()) story.SetActorObject(name, xml.GetInt("object-uid", 0));
        } while (xml.NextSibling("Actor"));
        xml.Leave();
    }
    // The cast names are read with the cursor on "ActorObjects", the element in which Compose has
    // them written.
    story.LoadCastNames(xml);
    xml.Leave();
}

void RestoreAudio(hcXML& xml)
{
    // With no audio manager and no saved music there is nothing to stop or start. A manager that
    // exists is always handled, because music from before the load has to end even if the save
    // holds none.
    if (!tesAudioManager::Exists() && xml.CountChildren("BGM") == 0) return;
    tesAudioManager* audio = tesAudioManager::Get();
    // The reserved group keeps playing.
    for (int group : {tesAudioManager::kMusic, tesAudioManager::kVocal, tesAudioManager::kEffects})
        audio->StopGroup(group);
    if (!xml.EnterChild("BGM")) return;
    const std::string name = xml.GetString("name");
    const float volume = xml.GetFloat("volume", 0);
    const int flags = tesAudioManager::kCrossFade + (xml.GetBool("loop", false) ? tesAudioManager::kLoop : 0);
    // The values are read before this call, as the cursor no longer stands on "BGM" afterwards.
    xml.Leave();
    auto* music = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetResource("Audio", name));
    // A name that gives no resource, or one that is not playable audio, leaves the music group
    // stopped; the load itself goes on.
    if (music != nullptr) audio->Play(music, tesAudioManager::kMusic, volume, 0.0f, flags);
}

// The modifiers a save of the camera can hold: its moves, zoom, turn, shake and fade. Anything else (a
// "destroy" would delete the application's camera, a "resize" would lay out the whole scene again) is refused.
bool IsCameraModifier(const std::string& type)
{
    return type == "point-point" || type == "scale" || type == "rotate" || type == "shake" || type == "alpha";
}

void RestoreCamera(tesGameStateStory& story, hcXML& xml)
{
    hcObject* camera = story.GetCamera();
    // Without a "Camera" element the camera keeps its present view and modifiers.
    if (camera == nullptr || !xml.EnterChild("Camera")) return;
    // The fallbacks give a neutral view: no pan, zoom 1 and no rotation.
    camera->SetPosition(ReadFiniteVector2(&xml, "pan", Vector2(0, 0)));
    camera->SetScale(ReadFiniteFloat(&xml, "zoom", 1.0f));
    camera->SetRotation(ReadFiniteFloat(&xml, "rotation", 0.0f));
    if (xml.EnterFirstChild()) {
        do {
            const std::string type = xml.GetTag();
            if (!IsCameraModifier(type)) {
                LogWarning(hcDebug::Get(), "Load game: the camera cannot hold a \"%s\" modifier; it is skipped",
                           type.c_str());
                // Goes on to the NextElement test, so the modifiers after a refused one are still
                // loaded.
                continue;
            }
            hcObjectModifier* modifier = hcModifierRegistry::Get()->Create(type);
            if (modifier == nullptr) continue;
            modifier->Load(&xml);
            camera->AddModifier(modifier, true, true);
        } while (xml.NextElement());
        xml.Leave();
    }
    xml.Leave();
}

} // namespace

namespace tesGameStateDocument {

// Slot 0 is the quick save; slot 3 gives "Saved game #3". The longest possible number makes 23
// characters, which fits the buffer.
std::string DefaultTitle(int32_t slot)
{
    if (slot == 0) return "Quick save";
    char title[64];
    std::snprintf(title, sizeof title, "Saved game #%d", slot);
    return title;
}

bool Compose(tesGameStateStory& story, int32_t slot, const std::string& caption, const tesTimestamp& now,
             hcXML& state)
{
    int32_t pageUid = 0;
    // Tested before the Reset below, so a story without a current page leaves the given document
    // unchanged.
    if (!story.GetCurrentPageUid(pageUid)) return false;
    state.Reset("TessivoState");
    state.SetInt("slot", slot);
    state.SetInt("uid", story.GetProjectUid());
    state.SetInt("page-uid", pageUid);
    state.SetString("timestamp", now.FormatFull());
    AddElement(state, "Title", [&] { state.AddText(caption, true); });
    AddElement(state, "Scene", [&] { story.SaveScene(state); });
    WriteBgm(state);
    AddElement(state, "ActorObjects", [&] {
        story.SaveActors(state);
        story.SaveCastNames(state);
    });
    AddElement(state, "Actions", [&] { story.SaveActions(state); });
    WriteCamera(story, state);
    AddElement(state, "Memory", [&] { story.SaveMemory(state); });
    AddElement(state, "Log", [&] { story.SaveLog(state); });
    return true;
}

bool Restore(tesGameStateStory& story, const hcXML& document)
{
    // Work on a copy: restoring may save again into the very record that holds the document (a script of the
    // restored page).
    hcXML state(document);
    const int32_t pageUid = tesPageUID::ToReference(tesPageUID::Read(state, "page-uid"));
    // A page the project does not have is turned down before the story is changed. The later
    // failures return after EnterPage has been called, so the caller cannot count on the previous
    // state after them.
    if (!story.HasPage(pageUid)) return false;

    // Owned here until it is attached, so a load that fails part-way does not leak it.
    std::unique_ptr<hcObject> snapshot(story.MakeFadeSnapshot());
    // The snapshot has to exist before this call, since the page changes here.
    if (!story.EnterPage(pageUid)) return false;
    if (state.EnterChild("Memory")) {
        story.LoadMemory(state);
        state.Leave();
    }
    // The scene is the one element that must be present; a missing "Memory", "Actions" or "Log"
    // does not fail the load.
    if (!state.EnterChild("Scene")) return false;
    const bool sceneLoaded = story.LoadScene(state);
    state.Leave();
    if (!sceneLoaded) return false;
    // Attached only once the scene has loaded. On the earlier returns the unique_ptr deletes the
    // snapshot.
    if (snapshot != nullptr) story.AttachSnapshot(snapshot.release());

    RestoreActors(story, state);
    RestoreAudio(state);
    // The scripts start after memory, scene, actors and audio are back, so they meet the restored
    // state. The camera follows, so that its saved view replaces whatever the starting scripts may
    // have set.
    story.StartPageScripts();
    RestoreCamera(story, state);
    if (state.EnterChild("Actions")) {
        story.LoadActions(state);
        state.Leave();
    }
    const bool hasLog = state.EnterChild("Log");
    // Called even without a saved log, with null, so that the story can deal with that case
    // itself.
    story.LoadLog(hasLog ? &state : nullptr);
    if (hasLog) state.Leave();
    return true;
}

} // namespace tesGameStateDocument
