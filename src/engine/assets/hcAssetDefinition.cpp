/*
 * Fills and copies the record of one declared asset. ReadFromLibrary reads the shared attributes,
 * checks the tag and hands over to Assign, which sets every field and copies the element, so the
 * record no longer depends on the document it came from.
 */
#include "engine/assets/hcAssetDefinition.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/core/Conversions.h"

hcAssetDefinition::hcAssetDefinition(const hcAssetDefinition& other)
    : m_name(other.m_name), m_tag(other.m_tag), m_file(other.m_file), m_filter(other.m_filter),
      m_markup(other.m_markup), m_origin(other.m_origin), m_version(other.m_version), m_meta(other.m_meta),
      m_defined(other.m_defined), m_hidden(other.m_hidden), m_namesPrefabs(other.m_namesPrefabs)
{
}

hcAssetDefinition& hcAssetDefinition::operator=(const hcAssetDefinition& other)
{
    if (this == &other) return *this;
    m_name = other.m_name;
    m_tag = other.m_tag;
    m_file = other.m_file;
    m_filter = other.m_filter;
    m_markup.AssignFrom(other.m_markup);
    m_origin = other.m_origin;
    m_version = other.m_version;
    m_meta = other.m_meta;
    m_defined = other.m_defined;
    m_hidden = other.m_hidden;
    m_namesPrefabs = other.m_namesPrefabs;
    return *this;
}

hcAssetDefinition::~hcAssetDefinition() = default;

const hcAssetDefinition& hcAssetDefinition::Empty()
{
    // Built on first use and kept until the program ends, so a reference to it stays valid.
    static const hcAssetDefinition empty;
    return empty;
}

bool hcAssetDefinition::IsAcceptedTag(const std::string& tag)
{
    return IsObjectTagRegistered(tag) || hcAssetManager::IsKnownKind(tag);
}

void hcAssetDefinition::ReadFromLibrary(hcXML* xml, const std::string& file, int origin)
{
    if (xml == nullptr) return;
    // Cleared before the tag test, so that a record defined by an earlier read does not stay
    // defined when this element is refused.
    m_defined = false;
    const std::string tag = xml->GetTag();
    const std::string name = xml->GetString("name");
    const std::string filter = xml->GetString("filter");
    const float version = xml->GetFloat("version", 0);
    if (!IsAcceptedTag(tag)) return;
    hcAssetMetaInfo meta;
    meta.Load(xml);
    Assign(xml, name, filter, version, file, origin, meta);
}

// Does not test the tag or the pointer: the caller must pass a non-null element whose tag it has
// already accepted.
void hcAssetDefinition::Assign(hcXML* xml, const std::string& name, const std::string& filter, float version,
                               const std::string& file, int origin, const hcAssetMetaInfo& meta)
{
    m_name = name;
    m_tag = xml->GetTag();
    m_filter = filter;
    m_version = version;
    m_file = file;
    m_origin = origin;
    m_defined = true;
    m_markup.AssignFrom(*xml);
    m_meta = meta;
    m_hidden = xml->GetBool("hidden", false);
    m_namesPrefabs = m_tag == "Prefab" && xml->CountChildren("Prefab") > 0;
}

std::string MakeAssetKey(const std::string& kind, const std::string& name)
{
    // "Texture" and "Sky" give "texture.sky", so lookups ignore the case of A to Z, and assets of
    // different kinds can share a name.
    return ToLower(kind + "." + name);
}
