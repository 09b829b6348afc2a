#pragma once
// What saving and loading a game need of the running story. The story application implements it over its
// story manager, player, cast, memory and log; tests implement it with a fake. Saving calls the Save*
// writers with the cursor on the element to fill; loading calls, in this order: MakeFadeSnapshot,
// EnterPage, LoadMemory, LoadScene, AttachSnapshot, SetActorObject (per actor), StartPageScripts,
// LoadActions, LoadLog.
#include <cstdint>
#include <string>

class hcObject;
class hcXML;
namespace gfx {
struct Image;
}

class tesGameStateStory
{
public:
    virtual ~tesGameStateStory() = default;

    // The story player is playing.
    virtual bool IsPlaying() const = 0;
    virtual int32_t GetProjectUid() const = 0;
    // The current page's uid; false when no page is current.
    virtual bool GetCurrentPageUid(int32_t& uid) const = 0;
    virtual bool HasPage(int32_t uid) const = 0;
    // The application's camera container, or null when it has none.
    virtual hcObject* GetCamera() = 0;

    // "Scene": the current page's scene state.
    virtual void SaveScene(hcXML& xml) = 0;
    // "ActorObjects": one "Actor" ("name" = cast id, "object-uid") per actor shown, by ascending cast id.
    virtual void SaveActors(hcXML& xml) = 0;
    // "Actions": the action runner's place.
    virtual void SaveActions(hcXML& xml) = 0;
    // "Memory": the current variable table (empty when there is none).
    virtual void SaveMemory(hcXML& xml) = 0;
    // "Log": the story log.
    virtual void SaveLog(hcXML& xml) = 0;
    // Inside "ActorObjects", after the actors: one "Name" ("id", "name") per cast member whose display name
    // changed since play started, so that the names given during play come back with the game.
    virtual void SaveCastNames(hcXML& xml) { (void)xml; }
    // Draws the scene root over the current page's background into a picture of the size, with the screens
    // layer hidden so open save or load screens stay out of it. False when nothing could be drawn.
    virtual bool RenderThumbnail(int width, int height, gfx::Image& image) = 0;

    // A picture of the present view, made to fade out above the restored scene over one second; null when no
    // scene is shown. The caller owns it until AttachSnapshot.
    virtual hcObject* MakeFadeSnapshot() = 0;
    // Fires the current page's exit event (when its scripts are enabled), changes to the page without page
    // events, releases the script state of the new scene's objects and rebuilds the scripts.
    virtual bool EnterPage(int32_t uid) = 0;
    // Resets the game memory and loads the current variable table from "Memory".
    virtual void LoadMemory(hcXML& xml) = 0;
    virtual bool LoadScene(hcXML& xml) = 0;
    // Adds the snapshot to the camera as its last child; takes ownership.
    virtual void AttachSnapshot(hcObject* snapshot) = 0;
    // Records the scene object with that uid as the actor's stand; unknown uids are skipped.
    virtual void SetActorObject(const std::string& name, int32_t objectUid) = 0;
    // When the page's scripts are enabled: compiles them, fires its enter event and its objects' create events.
    virtual void StartPageScripts() = 0;
    virtual void LoadActions(hcXML& xml) = 0;
    // Empties the story log, then loads it from "Log" when given.
    virtual void LoadLog(hcXML* xml) = 0;
    // Gives each member named by a "Name" child of "ActorObjects" its saved name.
    virtual void LoadCastNames(hcXML& xml) { (void)xml; }
};

// Shows a message to whoever is looking (a message box in the editor or the runner, a recorder in tests).
class tesMessageReporter
{
public:
    virtual ~tesMessageReporter() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};
