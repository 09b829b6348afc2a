#pragma once
// The saved game's document, root "TessivoState": what every saved-game provider writes for a slot and how it
// is put back. The pieces come from the running story in a fixed order (title, scene, music, actors on stage,
// the action runner's place, camera, game memory, story log); loading changes to the saved page first, so
// that nothing restored afterwards is undone by the page change.
#include "story/model/tesGameStateInfo.h"

#include <cstdint>
#include <string>

class hcXML;
class tesGameStateStory;

namespace tesGameStateDocument {

// "Quick save" for slot 0, else "Saved game #<slot>".
std::string DefaultTitle(int32_t slot);

// Fills `state` (root "TessivoState") for the slot; the caption is the title, or the default one when it is
// empty. False, with nothing written, when no page is current.
bool Compose(tesGameStateStory& story, int32_t slot, const std::string& caption, const tesTimestamp& now,
             hcXML& state);

// Restores a composed document into the running story. False when its page is gone, it has no "Scene" or the
// scene does not load (after the page change in the last two cases).
bool Restore(tesGameStateStory& story, const hcXML& document);

} // namespace tesGameStateDocument
