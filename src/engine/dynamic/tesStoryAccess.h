#pragma once
// What the engine's dynamic texts, choice providers and story traits need of the story layer above it: the
// project's game variables, whether the story is playing or waits for the reader, the objects of the current
// scene, the story log and the saved games. The story layer installs its implementation at start-up; while
// none is installed no variable exists, nothing plays, there is no scene, no log and no saved game.
#include <cstdint>
#include <string>
#include <vector>

class ASVariant;
class hcObject;

// One line of the story log: the speaker's name (empty for narration) and the phrase.
struct tesStoryLine
{
    std::string name;
    std::string phrase;
};

// The texts of one saved game, as the saved-game traits show them.
struct tesSavedGameTexts
{
    std::string title;
    std::string description;
    // The local time of the save, formatted for display ("5/3/2010 9:05").
    std::string timestamp;
};

class tesStoryAccess
{
public:
    virtual ~tesStoryAccess() = default;

    // The variable of that name in the project's game memory (owned there), or null. With create, a missing
    // variable is made empty and announced as the game memory does.
    virtual ASVariant* GetVariable(const std::string& name, bool create) = 0;
    // True while the story plays.
    virtual bool IsPlaying() const = 0;
    // False when the story has no current scene (no open screen page and no current page).
    virtual bool HasCurrentScene() const = 0;
    // Appends the names of the current scene's objects of that type (every object for an empty type), layer
    // by layer in order and object by object in order.
    virtual void CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const = 0;
    // The type name of the first object of that name in the current scene; empty when there is none.
    virtual std::string FindObjectType(const std::string& name) const = 0;
    // The engine object of the first object of that name in the current scene, or null.
    virtual hcObject* FindSceneObject(const std::string& name) const { return (void)name, nullptr; }
    // The container of the topmost open screen, or null when no screen is open.
    virtual hcObject* GetTopScreenContainer() const { return nullptr; }

    // The ids of the cast members, in the cast's id order.
    virtual void CollectCastIds(std::vector<std::string>& ids) const { (void)ids; }

    // True while the story player waits for the reader to continue.
    virtual bool IsWaitingForReader() const { return false; }
    // Appends the lines logged on the story's current page, in order. False, with the list untouched, without a
    // current page or when nothing was logged for it.
    virtual bool CollectCurrentPageLog(std::vector<tesStoryLine>& lines) const { return (void)lines, false; }

    enum class SavedGame { Unavailable, Empty, Found };
    // The saved game in the slot: Found with its texts, Empty when the slot holds none, Unavailable when no
    // saved-game provider is installed (the texts are then untouched).
    virtual SavedGame FindSavedGame(int32_t slot, tesSavedGameTexts& texts) const
    {
        (void)slot, (void)texts;
        return SavedGame::Unavailable;
    }

    // True when no screen is open or the object lies inside the topmost open screen: only those objects
    // react to the reader while a screen is open.
    static bool ReactsUnderScreens(const hcObject* object);

    // The installed access is not owned; installing null removes it.
    static void Install(tesStoryAccess* access);
    static tesStoryAccess* Get();
};
