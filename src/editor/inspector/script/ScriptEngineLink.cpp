#include "editor/inspector/script/ScriptEngineLink.h"

#include "engine/script/hcScriptEngineHolder.h"

ScriptEngineLink::~ScriptEngineLink()
{
    // An engine the holder has let go of is gone already: only the one still held is told.
    if (m_engine != nullptr && hcScriptEngineHolder::Get()->GetEngine() == m_engine) m_engine->RemoveObserver(m_observer);
}

hcScriptEngine* ScriptEngineLink::Get()
{
    hcScriptEngine* held = hcScriptEngineHolder::Get()->GetEngine();
    if (held != m_engine) {
        m_engine = held;
        if (held != nullptr) held->AddObserver(m_observer);
    }
    return m_engine;
}
