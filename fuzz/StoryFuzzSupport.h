#pragma once
// What the story-layer fuzz targets share: one story application on the off-screen device, made once, and
// the way back to an empty project after each input.
#include <string>

class hcXML;
class tesApplication;

namespace fuzz {

// The story application, its asset root in the scratch folder; null when the device cannot start.
tesApplication* StoryApp();
// Reads a project document as the runner does (header, resources, story, first page built); false when refused.
bool ReadProject(const std::string& text);
// Steps play and the scene a few frames.
void Advance(int frames);
// Stops play and empties the story, the header and the asset library, so that no input sees another's.
void ResetStory();

} // namespace fuzz
