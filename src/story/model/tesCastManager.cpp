#include "story/model/tesCastManager.h"

#include "engine/core/hcXML.h"

#include <algorithm>

bool tesCastManager::Read(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_markup.ReadElement(xml);
    return true;
}

bool tesCastManager::Write(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    if (m_markup.GetXML().GetTag() != "Cast") return true;
    m_markup.WriteElement(xml);
    return true;
}

std::vector<std::string> tesCastManager::GetMemberIds() const
{
    std::vector<std::string> ids;
    hcXML cast(m_markup.GetXML());
    if (cast.GetTag() != "Cast" || !cast.EnterChild("Member")) return ids;
    do {
        ids.push_back(cast.GetString("id"));
    } while (cast.NextSibling("Member"));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool tesCastManager::RenameMember(const std::string& id, const std::string& name)
{
    hcXML& cast = m_markup.GetXML();
    if (cast.GetTag() != "Cast" || !cast.EnterChildWith("Member", "id", id)) return false;
    cast.SetString("name", name);
    cast.Leave();
    return true;
}
