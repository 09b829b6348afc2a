#pragma once
// What the story application still needs of story-model parts that are not built yet: the saved-game
// manager it owns and the object factory it releases. Until they exist these hold nothing.
class tesGameStateManager
{
};

struct tesObjectFactory
{
    static void Destroy() {}
};
