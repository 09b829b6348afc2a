/*
 * Translates between labels and values by linear search, and arranges asset names into folders for
 * the tree providers. A tree provider first clears its tree, then adds nodes, and last calls
 * AddTreeEntries, which turns the nodes into the choices that the look-ups search.
 */
#include "engine/dynamic/tesPropDynamicProvider.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/Conversions.h"

#include <algorithm>

bool tesPropDynamicProvider<std::string>::FindLabel(const std::string& value, std::string& label) const
{
    // Entries may already exist here, but they count only after SetPopulated(true). On failure
    // label is left untouched.
    if (!m_populated) return false;
    for (const Entry& entry : m_entries) {
        if (entry.second != value) continue;
        label = entry.first;
        return true;
    }
    return false;
}

bool tesPropDynamicProvider<std::string>::FindValue(const std::string& label, std::string& value) const
{
    if (!m_populated) return false;
    for (const Entry& entry : m_entries) {
        if (entry.first != label) continue;
        value = entry.second;
        return true;
    }
    return false;
}

void tesPropDynamicTreeProvider::BuildAssetTree(const std::string& kind, const std::vector<std::string>& names,
                                                const std::string& folderPrefix)
{
    const hcAssetManager* assets = hcAssetManager::Get();
    std::vector<std::string> filters;
    filters.reserve(names.size());
    // filters[i] belongs to names[i]; the loops below rely on this shared index.
    for (const std::string& name : names)
        filters.push_back(assets->FindAssetDefinition(kind, name, hcAssetManager::kBothCatalogues).GetFilter());

    std::vector<std::string> folders;
    for (const std::string& filter : filters) {
        if (filter.empty()) continue;
        const std::string key = ToLower(filter);
        // Filters "Music", "music" and "" give one folder, "Music", holding the first two names;
        // the third goes to the prefix itself.
        const bool known =
            std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return ToLower(f) == key; });
        if (!known) folders.push_back(filter);
    }
    // Byte order puts upper case first: "Zoo" comes before "art". Names inside a folder keep the
    // order of the names argument.
    std::sort(folders.begin(), folders.end());

    for (const std::string& folder : folders) {
        const std::string key = ToLower(folder);
        for (size_t i = 0; i < names.size(); ++i)
            if (!filters[i].empty() && ToLower(filters[i]) == key) AddTreeNode(folderPrefix + folder, names[i]);
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (filters[i].empty()) AddTreeNode(folderPrefix, names[i]);
}

void tesPropDynamicTreeProvider::AddTreeEntries()
{
    // Appends, so a "(None)" or "(Default)" choice added earlier stays first. That choice has no
    // tree node.
    for (const Node& node : m_tree) AddChoice(node.second, node.second);
}
