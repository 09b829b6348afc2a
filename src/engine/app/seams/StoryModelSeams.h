#pragma once
// What the story application still needs of story-model parts that are not built yet: the saved-game
// manager it owns. Until it exists it holds nothing.
class tesGameStateManager
{
};

