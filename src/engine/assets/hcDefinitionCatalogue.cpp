/*
 * Turns asset elements into definitions held in one map under their asset keys. LoadFile parses a
 * document and passes its root to AddFromMarkup, which hands each candidate element to AddElement,
 * where tags are filtered and duplicates settled by version. Add takes a finished definition
 * instead and never replaces one. Find and Has build the same key, while the two List methods scan
 * the whole map.
 */
#include "engine/assets/hcDefinitionCatalogue.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

bool hcDefinitionCatalogue::LoadFile(const std::string& path)
{
    hcXML document;
    if (!document.Load(path)) {
        LogError(hcDebug::Get(), "Failed to load %s", path.c_str());
        return false;
    }
    LogDetail(hcDebug::Get(), "Loading assets from %s", path.c_str());
    AddFromMarkup(&document, path, true, 0);
    return true;
}

void hcDefinitionCatalogue::AddFromMarkup(hcXML* xml, const std::string& file, bool children, int origin)
{
    if (xml == nullptr || !xml->HasCursor()) return;
    if (!children) {
        AddElement(xml, file, origin);
        return;
    }
    // Without children the cursor has not moved, so returning here skips the Leave that balances a
    // successful entry.
    if (!xml->EnterFirstChild()) return;
    do {
        AddElement(xml, file, origin);
    } while (xml->NextElement());
    xml->Leave();
}

void hcDefinitionCatalogue::AddElement(hcXML* xml, const std::string& file, int origin)
{
    const std::string tag = xml->GetTag();
    const std::string name = xml->GetString("name");
    const std::string filter = xml->GetString("filter");
    const float version = xml->GetFloat("version", 0);
    hcAssetMetaInfo meta;
    meta.Load(xml);
    if (!hcAssetDefinition::IsAcceptedTag(tag)) return;

    const char* where = file.empty() ? "the project" : file.c_str();
    // A nameless element is still stored, so a second one of the same kind meets it as a duplicate
    // below.
    if (name.empty()) LogWarning(hcDebug::Get(), "%s asset without a name in %s", tag.c_str(), where);

    const std::string key = MakeAssetKey(tag, name);
    auto found = m_definitions.find(key);
    // With version 1 stored, another 1 is ignored and a 2 replaces it. A missing version reads as
    // 0, so of two unversioned declarations the first stays.
    if (found != m_definitions.end() && found->second.GetVersion() >= version) {
        // A library may override an asset only with a strictly higher version; say which declaration lost.
        LogWarning(hcDebug::Get(), "Duplicate asset '%s' in %s ignored (declared in %s)", key.c_str(), where,
                   found->second.GetFile().empty() ? "the project" : found->second.GetFile().c_str());
        return;
    }
    // A winning duplicate is assigned into the existing map entry, so references obtained earlier
    // from Find stay valid but show the new contents.
    m_definitions[key].Assign(xml, name, filter, version, file, origin, meta);
}

bool hcDefinitionCatalogue::Add(const hcAssetDefinition& definition)
{
    if (definition.GetName().empty()) return false;
    const std::string key = MakeAssetKey(definition.GetTag(), definition.GetName());
    // emplace leaves a present entry untouched and reports false; versions play no part here.
    return m_definitions.emplace(key, definition).second;
}

const hcAssetDefinition& hcDefinitionCatalogue::Find(const std::string& kind, const std::string& name) const
{
    auto found = m_definitions.find(MakeAssetKey(kind, name));
    // The reference points into the map, so Clear ends its validity.
    return found != m_definitions.end() ? found->second : hcAssetDefinition::Empty();
}

bool hcDefinitionCatalogue::Has(const std::string& kind, const std::string& name) const
{
    return m_definitions.count(MakeAssetKey(kind, name)) != 0;
}

void hcDefinitionCatalogue::ListNamesOfKind(const std::string& kind, std::vector<std::string>& names) const
{
    // Tags are compared in exact case, unlike the lower-cased keys: "texture" finds a definition
    // tagged "Texture" through Find but does not list it here.
    for (const auto& [key, definition] : m_definitions)
        if (definition.GetTag() == kind) names.push_back(definition.GetName());
}

void hcDefinitionCatalogue::ListKindsOfName(const std::string& name, std::vector<std::string>& kinds) const
{
    for (const auto& [key, definition] : m_definitions)
        if (definition.GetName() == name) kinds.push_back(definition.GetTag());
}

void hcDefinitionCatalogue::WriteAll(hcXML* xml) const
{
    if (xml == nullptr) return;
    for (const auto& [key, definition] : m_definitions) xml->AppendCopy(definition.GetMarkup(), false);
}
