#pragma once
// Checks of names the layers pane takes from the author: layer names typed in place and the file names of
// pictures copied into the asset folder. Wx-free, so the rules are tested without windows.
#include <string>

class tesSceneLayer;
class tesStoryManager;

// The text without control characters and line breaks (what an in-place editor may receive by pasting).
std::string StripControlCharacters(const std::string& text);
// Whether the text is empty once spaces and tabs are trimmed from both ends.
bool IsBlankName(const std::string& text);

enum class LayerNameCheck { Ok, Blank, TakenByGlobalLayer };
// A layer may take the name unless it is blank, or the layer is global and another global layer has the name:
// pages import global layers by name, so such a layer would vanish from every page at the next load.
LayerNameCheck CheckLayerName(const tesStoryManager& story, const tesSceneLayer* layer, const std::string& name);

// Why a picture's file name cannot be stored as "Assets\" + name, or empty when it can: a "\" would make the
// stored path resolve elsewhere than the copy, control characters cannot be written into the library, and a
// name longer than 255 bytes is no file name.
std::string CheckImportFileName(const std::string& name);
