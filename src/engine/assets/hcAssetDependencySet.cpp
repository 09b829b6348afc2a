/*
 * Collects which assets a piece of markup refers to by walking its elements and counting the names
 * in known attributes. Fonts also add their page textures, and buttons lead on into the markup of
 * their own definition.
 */
#include "engine/assets/hcAssetDependencySet.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/MarkupWalk.h"
#include "engine/core/hcXML.h"
#include "engine/text/hcBitmapFont.h"

void hcAssetDependencySet::Add(const std::string& kind, const std::string& name)
{
    const std::string key = kind + "." + name;
    auto found = m_assets.find(key);
    if (found == m_assets.end()) m_assets.emplace(key, Use{kind, name, 1});
    else ++found->second.count;
}

void hcAssetDependencySet::AddExternal(const std::string& category, const std::string& name)
{
    m_externals[name] = category;
}

void hcAssetDependencySet::AddFromMarkup(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return;
    size_t depth = 0;
    // The element at the cursor is handled before the first step, so one without children is still
    // counted.
    do AddElement(xml);
    while (NextInSubtree(*xml, depth));
}

void hcAssetDependencySet::AddElement(hcXML* xml)
{
    if (xml->HasAttribute("texture")) Add("Texture", xml->GetString("texture"));
    if (xml->HasAttribute("animation")) Add("Animation", xml->GetString("animation"));
    if (xml->HasAttribute("shape")) Add("Shape", xml->GetString("shape"));
    if (xml->HasAttribute("font")) {
        const std::string font = xml->GetString("font");
        Add("Font", font);
        // Fetching creates and caches the font; its pages are texture assets in their own right.
        if (auto* bitmapFont = dynamic_cast<hcBitmapFont*>(hcAssetManager::Get()->GetFont(font)))
            for (const auto& [id, page] : bitmapFont->GetPages()) Add("Texture", page);
    }
    if (xml->HasAttribute("button")) {
        const std::string button = xml->GetString("button");
        Add("Button", button);
        AddFromAsset("Button", button);
    }
}

void hcAssetDependencySet::AddFromAsset(const std::string& kind, const std::string& name)
{
    // A copy, because the walk moves the markup's cursor and the catalogue's record is const.
    hcAssetDefinition definition = hcAssetManager::Get()->FindAssetDefinition(kind, name, hcAssetManager::kBothCatalogues);
    if (!definition.IsDefined()) return;
    const std::string key = MakeAssetKey(kind, name);
    // If button A names B and B names A, starting from A counts both but walks each once. The key
    // is erased afterwards, so a later, separate reference is walked and counted again.
    if (!m_walking.insert(key).second) return;
    AddFromMarkup(&definition.GetMarkup());
    m_walking.erase(key);
}
