#include "story/model/tesCastManager.h"

#include "engine/core/hcXML.h"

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
