/*
 * Obtains a script's text from a file or from the element itself and hands it on to new script
 * modules. Load chooses the origin and records the outcome, which is also its result; LoadFromFile
 * does the reading and changes the text only on success.
 */
#include "engine/assets/hcScript.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "platform/os/ReadFile.h"

#include <fstream>
#include <iterator>

bool hcScript::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_name = xml->GetString("name");
    // The attribute's mere presence rules out the inline text, even when its value is empty or the
    // file cannot be read.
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
    // Far beyond any script; a larger file is no script and would only exhaust memory.
    constexpr uint64_t kMaxScriptBytes = 64ull << 20;
    // Reading into a local string keeps the previous m_text intact when the read fails.
    std::string text;
    const platform::os::ReadStatus read = platform::os::ReadWholeFile(path, kMaxScriptBytes, text);
    // The shift turns bytes into MiB, so the message prints 64. Load adds its own warning after
    // this error.
    if (read == platform::os::ReadStatus::TooLarge)
        LogError(hcDebug::Get(), "Script file %s is larger than %d MiB: not loaded", path.c_str(), int(kMaxScriptBytes >> 20));
    if (read != platform::os::ReadStatus::Ok) return false;
    m_text = std::move(text);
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
    // m_loaded is not consulted: the module receives whatever text is held, possibly none.
    auto* module = new hcScriptModule();
    module->SetName(m_name);
    module->SetBody(m_text);
    return module;
}
