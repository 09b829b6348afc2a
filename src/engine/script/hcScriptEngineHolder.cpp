/*
 * Keeps one heap-allocated holder for the process, created on first use, which owns at most one
 * script engine and shuts it down and deletes it when another takes its place or the holder is
 * destroyed.
 */
#include "engine/script/hcScriptEngineHolder.h"

#include "engine/script/hcScriptEngine.h"

#include <cstring>

namespace {
hcScriptEngineHolder* g_holder = nullptr;
} // namespace

hcScriptEngineHolder* hcScriptEngineHolder::Get()
{
    if (g_holder == nullptr) g_holder = new hcScriptEngineHolder();
    return g_holder;
}

void hcScriptEngineHolder::Destroy()
{
    delete g_holder;
    g_holder = nullptr;
}

hcScriptEngineHolder::~hcScriptEngineHolder() { ReleaseEngine(); }

bool hcScriptEngineHolder::SetEngine(hcScriptEngine* engine)
{
    if (engine == nullptr) return false;
    if (engine == m_engine) {
        // Handing over the engine already held must not delete it: restart it in place instead.
        m_engine->Shutdown();
        return m_engine->Initialize();
    }
    ReleaseEngine();
    m_engine = engine;
    return m_engine->Initialize();
}

// The member is cleared before the engine shuts down, so code reached from that shutdown finds no
// engine held instead of one half torn down.
void hcScriptEngineHolder::ReleaseEngine()
{
    if (m_engine == nullptr) return;
    hcScriptEngine* engine = m_engine;
    m_engine = nullptr;
    engine->Shutdown();
    delete engine;
}

bool hcScriptEngineHolder::IsActive(const char* languageName) const
{
    if (m_engine == nullptr) return false;
    if (languageName == nullptr) return true;
    return std::strcmp(m_engine->GetLanguageName(), languageName) == 0;
}
