#pragma once
// The process-wide flag that says a story is playing. The story player sets it when play starts and clears
// it when play stops; traits read it to tell play from editing.
void SetStoryPlaying(bool playing);
bool IsStoryPlaying();
