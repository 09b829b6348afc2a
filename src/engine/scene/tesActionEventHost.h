#pragma once
// What action events need of the story layer above the engine: whether the story plays, the story player's
// moves, the game memory, saved games and screens, and, for the editor's rows, the story's pages, the current
// page's threads and labels, the screens, and the announcement of an edit. The story layer installs its
// implementation at start-up; while none is installed nothing plays and the editor lists nothing.
#include <cstdint>
#include <string>
#include <vector>

class ASVariant;

class tesActionEventHost
{
public:
    struct PageChoice
    {
        int32_t uid = 0;
        // The chapter name, ", " and the page name.
        std::string text;
    };

    virtual ~tesActionEventHost() = default;

    virtual bool IsPlaying() const = 0;
    // Moves play to the chapter page that the page reference names, firing the page events. False, with
    // nothing done, when the reference names no page (a screen's uid included).
    virtual bool ChangePage(int32_t reference) = 0;
    virtual void Stop() = 0;
    // Starts the thread of that name of the page being played; nothing when that page has none.
    virtual void PlayThread(const std::string& name) = 0;
    virtual bool GoToLabel(const std::string& name) = 0;
    // The game variable of that name (owned by the game memory), or null; with create a missing one is made.
    virtual ASVariant* GetVariable(const std::string& name, bool create) = 0;
    virtual void LoadGame(int32_t slot) = 0;
    virtual void SaveGame(int32_t slot) = 0;
    // Opens the first screen page of that name; nothing when none bears it.
    virtual void OpenScreen(const std::string& name) = 0;
    virtual void CloseTopScreen() = 0;

    // The editor's lists: every chapter page in story order; the current page's threads and labels (false
    // when there is no current page); the screen names in the story's order.
    virtual void CollectPages(std::vector<PageChoice>& pages) const = 0;
    virtual bool CollectThreads(std::vector<std::string>& names) const = 0;
    virtual bool CollectLabels(std::vector<std::string>& names) const = 0;
    virtual void CollectScreens(std::vector<std::string>& names) const = 0;
    // Tells the editor's panes that an action event was edited.
    virtual void NotifyEdited() = 0;

    // The installed host is not owned; installing null removes it.
    static void Install(tesActionEventHost* host);
    static tesActionEventHost* Get();
};
