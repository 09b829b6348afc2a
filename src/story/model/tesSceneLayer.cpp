#include "story/model/tesSceneLayer.h"

#include "engine/core/hcXML.h"

tesSceneLayer::tesSceneLayer(const std::string& name) : m_name(name)
{
    hcXML& xml = m_markup.GetXML();
    xml.Reset("Layer");
    xml.SetString("name", name);
    xml.SetInt("uid", static_cast<int32_t>(GenerateUID()));
}

bool tesSceneLayer::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_markup.ReadElement(xml);
    m_name = xml->GetString("name");
    return true;
}

bool tesSceneLayer::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_markup.WriteElement(xml);
    xml->SetString("name", m_name);
    return true;
}
