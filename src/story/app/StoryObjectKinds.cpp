#include "story/app/StoryObjectKinds.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/dynamic/tesText.h"
#include "engine/scene/hcObjectTagRegistry.h"

void RegisterStoryObjectKinds()
{
    // The story's own kinds take over from the engine's: its audio plays through the story's audio manager
    // and its text expands game variables.
    RegisterResourceKind("Audio", &tesAudio::Create, true);
    // Known, so that library elements of this kind become definitions; prefabs are not created as resources yet.
    RegisterResourceKind("Prefab", nullptr, false);
    RegisterObjectTag("Text", &tesText::Create, true);
}
