/*
 * Resolves a script event to a function id of the AngelScript host, by full declaration or by
 * handler name and event index. Both ways drop an earlier binding first and leave the id at -1
 * when there is no host.
 */
#include "engine/script/tesAngelScriptEvent.h"

#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"

namespace {
tesAngelScriptEngine* ActiveHost()
{
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (!holder->IsActive("angelscript")) return nullptr;
    // The cast gives null for an engine of another type, so one null test in the callers covers
    // both cases.
    return dynamic_cast<tesAngelScriptEngine*>(holder->GetEngine());
}
} // namespace

bool tesAngelScriptEvent::Bind()
{
    if (m_bound) Unbind();
    tesAngelScriptEngine* host = ActiveHost();
    if (m_declaration.empty() || host == nullptr) {
        m_functionId = -1;
        return false;
    }
    m_functionId = host->FindFunctionIdByDecl(m_declaration);
    m_bound = m_functionId >= 0;
    return m_bound;
}

bool tesAngelScriptEvent::BindHandler(const std::string& handler, int eventIndex)
{
    if (m_bound) Unbind();
    tesAngelScriptEngine* host = ActiveHost();
    if (host == nullptr) {
        m_functionId = -1;
        return false;
    }
    m_functionId = host->FindEventFunctionId(handler, eventIndex);
    m_bound = m_functionId >= 0;
    return m_bound;
}

void tesAngelScriptEvent::Unbind()
{
    m_bound = false;
    m_functionId = -1;
}
