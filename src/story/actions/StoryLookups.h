#pragma once
// The parts of the running story that actions reach for. Each gives null (or does nothing) when no story is
// loaded, so an action can be previewed, loaded or listed without one.
#include <string>

class tesCastManager;
class tesCastMember;
class tesPage;
class tesScene;
class tesStoryPlayer;

tesScene* CurrentScene();
tesPage* CurrentPage();
tesStoryPlayer* CurrentPlayer();
tesCastManager* CurrentCast();
tesCastMember* FindCastMember(const std::string& id);
// The story player waits for the reader: the waiting indicator shows and a held Ctrl skips.
void SetWaitingForReader(bool waiting);
// Object scripts run in play unless the current page turned them off.
bool ScriptsEnabled();
