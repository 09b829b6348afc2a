#include "engine/script/tesAngelScriptContext.h"

#include "engine/core/hcDebug.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/hcScriptEvent.h"
#include "engine/script/tesAngelScriptEngine.h"

#include <angelscript.h>

#include <cstdio>
#include <exception>

using namespace AngelScript;

tesAngelScriptContext::~tesAngelScriptContext() { Attach(nullptr); }

void tesAngelScriptContext::Attach(asIScriptContext* context)
{
    if (m_context != nullptr) m_context->Release();
    m_context = context;
}

int tesAngelScriptContext::Prepare(hcScriptEvent* event)
{
    if (m_context == nullptr || event == nullptr) return -1;
    asIScriptFunction* function = m_context->GetEngine()->GetFunctionById(event->GetFunctionId());
    if (function == nullptr) return asNO_FUNCTION;
    return m_context->Prepare(function);
}

int tesAngelScriptContext::Unprepare() { return m_context ? m_context->Unprepare() : -1; }

int tesAngelScriptContext::Release()
{
    if (m_context == nullptr) return -1;
    const int result = m_context->Release();
    m_context = nullptr;
    return result;
}

int tesAngelScriptContext::Execute() { return m_context ? m_context->Execute() : -1; }
int tesAngelScriptContext::Abort() { return m_context ? m_context->Abort() : -1; }
int tesAngelScriptContext::Suspend() { return m_context ? m_context->Suspend() : -1; }
int tesAngelScriptContext::GetState() { return m_context ? int(m_context->GetState()) : -1; }
int tesAngelScriptContext::SetArgByte(uint32_t i, uint8_t v) { return m_context ? m_context->SetArgByte(i, v) : -1; }
int tesAngelScriptContext::SetArgWord(uint32_t i, uint16_t v) { return m_context ? m_context->SetArgWord(i, v) : -1; }
int tesAngelScriptContext::SetArgDWord(uint32_t i, uint32_t v) { return m_context ? m_context->SetArgDWord(i, v) : -1; }
int tesAngelScriptContext::SetArgQWord(uint32_t i, uint64_t v) { return m_context ? m_context->SetArgQWord(i, v) : -1; }
int tesAngelScriptContext::SetArgFloat(uint32_t i, float v) { return m_context ? m_context->SetArgFloat(i, v) : -1; }
int tesAngelScriptContext::SetArgDouble(uint32_t i, double v) { return m_context ? m_context->SetArgDouble(i, v) : -1; }
int tesAngelScriptContext::SetArgAddress(uint32_t i, void* v) { return m_context ? m_context->SetArgAddress(i, v) : -1; }
int tesAngelScriptContext::SetArgObject(uint32_t i, void* v) { return m_context ? m_context->SetArgObject(i, v) : -1; }
void* tesAngelScriptContext::GetAddressOfArg(uint32_t i) { return m_context ? m_context->GetAddressOfArg(i) : nullptr; }
uint8_t tesAngelScriptContext::GetReturnByte() { return m_context ? m_context->GetReturnByte() : 0; }
uint16_t tesAngelScriptContext::GetReturnWord() { return m_context ? m_context->GetReturnWord() : 0; }
uint32_t tesAngelScriptContext::GetReturnDWord() { return m_context ? m_context->GetReturnDWord() : 0; }
uint64_t tesAngelScriptContext::GetReturnQWord() { return m_context ? m_context->GetReturnQWord() : 0; }
float tesAngelScriptContext::GetReturnFloat() { return m_context ? m_context->GetReturnFloat() : 0.0f; }
double tesAngelScriptContext::GetReturnDouble() { return m_context ? m_context->GetReturnDouble() : 0.0; }
void* tesAngelScriptContext::GetReturnAddress() { return m_context ? m_context->GetReturnAddress() : nullptr; }
void* tesAngelScriptContext::GetReturnObject() { return m_context ? m_context->GetReturnObject() : nullptr; }
void* tesAngelScriptContext::GetAddressOfReturnValue() { return m_context ? m_context->GetAddressOfReturnValue() : nullptr; }

bool RunScriptContext(hcScriptEvent* event, hcScriptContext* context)
{
    if (context == nullptr || event == nullptr) return false;
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (!holder->IsActive("angelscript")) return false;
    auto* host = dynamic_cast<tesAngelScriptEngine*>(holder->GetEngine());
    auto* ours = dynamic_cast<tesAngelScriptContext*>(context);
    if (host == nullptr || ours == nullptr) return false;

    host->SetDeadline(tesAngelScriptEngine::kTimeoutMs);
    if (ours->GetState() != asEXECUTION_PREPARED) return false;

    int result = 0;
    try {
        result = ours->Execute();
    } catch (const std::exception& e) {
        LogError(hcDebug::Get(), "Script: A critical error has occured in the script engine: %s", e.what());
        ours->Abort();
        event->Unbind();
        return false;
    }

    switch (result) {
    case asEXECUTION_FINISHED:
        return true;
    case asEXECUTION_SUSPENDED:
        LogError(hcDebug::Get(), "Script: The script was aborted due to timing out.");
        ours->Abort();
        return false;
    case asEXECUTION_ABORTED:
        LogError(hcDebug::Get(), "Script: The script was aborted before it could finish. It probably timed out.");
        event->Unbind();
        return false;
    case asEXECUTION_EXCEPTION: {
        asIScriptContext* library = ours->GetLibraryContext();
        const char* exception = library->GetExceptionString();
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "Script: (%d) : %s ", library->GetExceptionLineNumber(),
                      exception != nullptr ? exception : "");
        host->ReportMessage(buffer, true);
        LogError(hcDebug::Get(), "Script: The script ended with an exception (%s)", buffer);
        event->Unbind();
        return false;
    }
    default:
        event->Unbind();
        LogError(hcDebug::Get(), "Script: Unknown script error");
        return false;
    }
}
