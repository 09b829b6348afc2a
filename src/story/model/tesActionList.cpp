/*
 * Passes "Action" elements through the markup store; a read without a current element fails and
 * keeps the actions already held.
 */
#include "story/model/tesActionList.h"

#include "engine/core/hcXML.h"

bool tesActionList::Read(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_markup.ReadChildren(xml, "Action");
    return true;
}

bool tesActionList::Write(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_markup.WriteChildren(xml);
    return true;
}
