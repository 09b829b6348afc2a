/*
 * Holds one plain bool, false until the first set call.
 */
#include "engine/scene/StoryPlaying.h"

namespace {
bool g_storyPlaying = false;
}

void SetStoryPlaying(bool playing) { g_storyPlaying = playing; }

bool IsStoryPlaying() { return g_storyPlaying; }
