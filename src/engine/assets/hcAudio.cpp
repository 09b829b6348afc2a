/*
 * Takes a sound's path from "src" or "source", the latter winning when both are present, and saves
 * it as "source".
 */
#include "engine/assets/hcAudio.h"

#include "engine/core/hcXML.h"

bool hcAudio::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_name = xml->GetString("name");
    m_source = xml->GetString("src");
    if (xml->HasAttribute("source")) m_source = xml->GetString("source");
    return true;
}

void hcAudio::Save(hcXML* xml)
{
    if (xml == nullptr) return;
    xml->SetString("name", m_name);
    xml->SetString("source", m_source);
}
