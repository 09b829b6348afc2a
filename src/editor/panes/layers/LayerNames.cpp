/*
 * Filters and judges names as byte strings, changing nothing in the story: the checks return a
 * verdict or a reason and leave the reaction to the caller.
 */
#include "editor/panes/layers/LayerNames.h"

#include "packaging/NameRules.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"

#include <algorithm>

std::string StripControlCharacters(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!namerules::IsControlCharacter(c)) out += c;
    return out;
}

bool IsBlankName(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

LayerNameCheck CheckLayerName(const tesStoryManager& story, const tesSceneLayer* layer, const std::string& name)
{
    if (IsBlankName(name)) return LayerNameCheck::Blank;
    // A null or page-local layer needs just a non-blank name; a global one skips itself in the
    // search, so keeping its own name is allowed.
    if (layer != nullptr && layer->IsGlobal()) {
        for (const tesSceneLayer* other : story.GetGlobalLayers())
            if (other != layer && other->GetName() == name) return LayerNameCheck::TakenByGlobalLayer;
    }
    return LayerNameCheck::Ok;
}

std::string CheckImportFileName(const std::string& name)
{
    if (name.empty()) return "the file has no name";
    // size() counts bytes, so accented UTF-8 letters use up the limit faster.
    if (name.size() > 255) return "the file name is longer than 255 bytes";
    if (name.find('\\') != std::string::npos) return "the file name contains \"\\\"";
    if (std::any_of(name.begin(), name.end(), namerules::IsControlCharacter))
        return "the file name contains control characters";
    return {};
}
