/*
 * Copies four descriptive strings between an asset's "Meta" child and memory; the present flag
 * decides whether Save writes anything.
 */
#include "engine/assets/hcAssetMetaInfo.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcXML.h"

bool hcAssetMetaInfo::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_present = false;
    // A missing block counts as success. Strings kept from an earlier Load are written again once
    // a setter raises the flag.
    if (!xml->EnterChild("Meta")) return true;
    m_thumbnail = xml->GetString("thumbnail");
    m_author = xml->GetString("author");
    m_comment = xml->GetString("comment");
    m_class = ToLower(xml->GetString("class"));
    m_present = true;
    xml->Leave();
    return true;
}

void hcAssetMetaInfo::Save(hcXML* xml) const
{
    if (xml == nullptr || !m_present) return;
    if (!xml->AddChild("Meta")) return;
    xml->SetString("thumbnail", m_thumbnail);
    xml->SetString("author", m_author);
    xml->SetString("comment", m_comment);
    xml->SetString("class", m_class);
    xml->Leave();
}

void hcAssetMetaInfo::SetClass(const std::string& value)
{
    m_class = ToLower(value);
    m_present = true;
}
