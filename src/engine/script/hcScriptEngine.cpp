#include "engine/script/hcScriptEngine.h"

#include "engine/core/hcXML.h"
#include "engine/assets/hcScriptModule.h"

namespace {
hcScriptEngine* g_currentEngine = nullptr;
} // namespace

hcScriptEngine::~hcScriptEngine()
{
    // Nobody is told: whoever still watches an engine that is going away must not be called from here.
    for (auto& entry : m_modules) delete entry.second;
    m_modules.clear();
    if (g_currentEngine == this) g_currentEngine = nullptr;
}

hcScriptEngine* hcScriptEngine::GetCurrent() { return g_currentEngine; }
void hcScriptEngine::SetCurrent(hcScriptEngine* engine) { g_currentEngine = engine; }

bool hcScriptEngine::AddScript(hcScriptModule* module)
{
    if (module == nullptr) return false;
    return BuildSource(module->GetBody());
}

hcScriptModule* hcScriptEngine::FindModule(std::string name) const
{
    auto it = m_modules.find(name);
    return it == m_modules.end() ? nullptr : it->second;
}

bool hcScriptEngine::AddModule(hcScriptModule* module, bool replace)
{
    if (module == nullptr) return false;
    auto it = m_modules.find(module->GetName());
    if (it != m_modules.end()) {
        if (!replace) return false;
        hcScriptModule* old = it->second;
        m_modules.erase(it);
        if (old != module) {
            NotifyAll(&Observer::OnModuleRemoved, old);
            delete old;
        }
    }
    m_modules[module->GetName()] = module;
    NotifyAll(&Observer::OnModuleAdded, module);
    return true;
}

bool hcScriptEngine::RenameModule(std::string oldName, std::string newName)
{
    if (newName.empty()) return false;
    auto it = m_modules.find(oldName);
    if (it == m_modules.end()) return false;
    hcScriptModule* module = it->second;
    m_modules.erase(it);
    module->SetName(newName);
    return AddModule(module, true);
}

void hcScriptEngine::RemoveModule(hcScriptModule* module, bool deleteModule)
{
    if (module == nullptr) return;
    // Only the entry that holds this very module is taken out: an entry of the same name that holds another
    // module stays, so that module is neither lost nor left dangling.
    auto it = m_modules.find(module->GetName());
    if (it == m_modules.end() || it->second != module) {
        it = m_modules.end();
        for (auto i = m_modules.begin(); i != m_modules.end(); ++i)
            if (i->second == module) it = i;
    }
    if (it == m_modules.end()) return;
    m_modules.erase(it);
    NotifyAll(&Observer::OnModuleRemoved, module);
    if (deleteModule) delete module;
}

void hcScriptEngine::ClearModules()
{
    // Each module is taken out and announced before it is freed, as RemoveModule does: windows that show
    // modules (script pages, tree entries) let go of them first.
    while (!m_modules.empty()) {
        hcScriptModule* module = m_modules.begin()->second;
        m_modules.erase(m_modules.begin());
        NotifyAll(&Observer::OnModuleRemoved, module);
        delete module;
    }
}

void hcScriptEngine::NotifyWithMessage(int level, const std::string& message)
{
    NotifyAll(&Observer::OnScriptMessage, level, message);
}

bool hcScriptEngine::LoadMeta(hcXML* xml)
{
    ClearModules();
    m_built = false;
    if (xml == nullptr || !xml->HasDocument() || !xml->HasCursor()) return false;
    if (!xml->EnterChild("Script")) return true;
    do {
        auto* module = new hcScriptModule();
        module->Load(xml);
        if (module->GetName().empty() || m_modules.count(module->GetName()) != 0) {
            delete module;
            continue;
        }
        m_modules[module->GetName()] = module;
    } while (xml->NextSibling("Script"));
    xml->Leave();
    return true;
}

bool hcScriptEngine::SaveMeta(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument() || !xml->HasCursor()) return false;
    for (const auto& entry : m_modules) {
        if (!xml->AddChild("Script")) return false;
        entry.second->Save(xml);
        xml->Leave();
    }
    return true;
}
