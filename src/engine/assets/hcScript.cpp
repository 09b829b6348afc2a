#include "engine/assets/hcScript.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

#include <fstream>
#include <iterator>

bool hcScript::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_name = xml->GetString("name");
    if (xml->HasAttribute("source")) {
        m_source = xml->GetString("source");
        const std::string path = ResolveAssetPath(m_source);
        m_loaded = !path.empty() && LoadFromFile(path);
        if (!m_loaded)
            LogWarning(hcDebug::Get(), "Script named '%s': Unable to load source '%s'", m_name.c_str(), m_source.c_str());
    } else {
        m_text = xml->GetText();
        m_loaded = !m_text.empty();
    }
    return m_loaded;
}

bool hcScript::LoadFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    m_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void hcScript::Save(hcXML* xml)
{
    if (xml == nullptr) return;
    xml->SetString("name", m_name);
    xml->SetString("source", m_source);
}

hcScriptModule* hcScript::CreateScriptModule() const
{
    auto* module = new hcScriptModule();
    module->SetName(m_name);
    module->SetBody(m_text);
    return module;
}
