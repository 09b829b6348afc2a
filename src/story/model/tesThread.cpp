/*
 * Gives a new thread a generated uid and exchanges its name, uid and actions with the XML element
 * at the cursor.
 */
#include "story/model/tesThread.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcXML.h"

tesThread::tesThread(tesPage* page) : m_page(page), m_uid(static_cast<int32_t>(GenerateUID())) {}

bool tesThread::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_name = xml->GetString("name");
    if (xml->HasAttribute("uid")) m_uid = xml->GetInt("uid", m_uid);
    // Name and uid are already replaced if this returns false.
    return m_actions.Read(xml);
}

bool tesThread::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetString("name", m_name);
    xml->SetInt("uid", m_uid);
    return m_actions.Write(xml);
}
