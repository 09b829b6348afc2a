#include "engine/assets/hcScriptModule.h"

#include "engine/core/hcXML.h"

bool hcScriptModule::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_name = xml->GetString("name");
    m_body.clear();
    if (xml->EnterChild("Body")) {
        m_body = xml->GetText();
        xml->Leave();
    }
    return true;
}

bool hcScriptModule::Save(hcXML* xml) const
{
    if (xml == nullptr) return false;
    xml->SetString("name", m_name);
    if (!xml->AddChild("Body")) return false;
    if (!m_body.empty()) xml->AddText(m_body, false);
    xml->Leave();
    return true;
}
