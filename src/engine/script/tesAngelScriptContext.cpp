/*
 * Runs event handlers on AngelScript contexts and turns each outcome into a log entry, a host
 * message or an unbound event. A caller prepares a context for an event, sets the arguments and
 * passes both to RunScriptContext, which executes under the host's watchdog and shared deadline.
 * An event fired on a context that is already executing runs nested: preparing pushes the
 * interrupted state and the end of the run pops it. The run depth kept per context lets an owner
 * drop a context in mid-run without freeing it under the script.
 */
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
    // An event that the running script fires on its own owner runs nested on this context.
    if (m_context->GetState() == asEXECUTION_ACTIVE && !m_pushedForNextRun) {
        // PushState makes room for a second function on a context that is executing. The flag
        // keeps a repeated Prepare before the run from pushing twice, as the run pops only once.
        const int pushed = m_context->PushState();
        if (pushed < 0) return pushed;
        m_pushedForNextRun = true;
    }
    const int result = m_context->Prepare(function);
    // A failed preparation gives the interrupted script its state back at once, since no run will
    // follow to do it.
    if (result < 0 && m_pushedForNextRun) {
        m_context->PopState();
        m_pushedForNextRun = false;
    }
    return result;
}

int tesAngelScriptContext::Unprepare() { return m_context ? m_context->Unprepare() : -1; }

// Clearing the pointer keeps the destructor from releasing the same reference again; from then on
// the forwarding calls return -1, zero or null.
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

void RetireScriptContext(hcScriptContext* context)
{
    // A depth above zero means RunScriptContext is still on the call stack and will touch the
    // object again, so deletion is left to it.
    auto* ours = dynamic_cast<tesAngelScriptContext*>(context);
    if (ours != nullptr && ours->IsRunning()) {
        ours->m_retired = true;
        return;
    }
    delete context;
}

namespace {

// Runs the prepared library context and reports the outcome; true when the script finished. `nestedTimedOut`
// tells that a run nested in this one timed out, and is set when this run times out.
bool ExecuteAndReport(tesAngelScriptEngine* host, asIScriptContext* library, hcScriptEvent* event, bool& nestedTimedOut)
{
    int result = 0;
    try {
        // The watch ends with this block, before the outcome is handled, so the watchdog cannot
        // suspend the context while it is aborted or inspected. Execute runs first; each
        // suspension by the watchdog is then resumed until the deadline.
        tesAngelScriptEngine::WatchedRun watched(host, library);
        result = host->ResumeUntilDeadline(library, library->Execute());
    } catch (const std::exception& e) {
        LogError(hcDebug::Get(), "Script: A critical error has occured in the script engine: %s", e.what());
        library->Abort();
        event->Unbind();
        return false;
    }

    switch (result) {
    case asEXECUTION_FINISHED:
        return true;
    case asEXECUTION_SUSPENDED:
        // A suspended result gets here only once the deadline has passed, because earlier
        // suspensions were resumed. The event stays bound and may run again.
        LogError(hcDebug::Get(), "Script: The script was aborted due to timing out.");
        library->Abort();
        nestedTimedOut = true;
        return false;
    case asEXECUTION_ABORTED:
        // Ended by the abort that closed a nested run at the shared deadline: a time-out, not an abort, and
        // the handler stays bound.
        if (nestedTimedOut) return false;
        LogError(hcDebug::Get(), "Script: The script was aborted before it could finish. It probably timed out.");
        event->Unbind();
        return false;
    case asEXECUTION_EXCEPTION: {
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

} // namespace

bool RunScriptContext(hcScriptEvent* event, hcScriptContext* context)
{
    auto* ours = dynamic_cast<tesAngelScriptContext*>(context);
    if (ours == nullptr || event == nullptr) return false;
    asIScriptContext* library = ours->m_context;
    // A run prepared on a running context restores the interrupted state when it ends, however it ends.
    const bool nested = ours->m_pushedForNextRun;
    // Taken over at once, so that a handler fired from inside this run pushes and pops a state of
    // its own.
    ours->m_pushedForNextRun = false;
    auto restore = [&] {
        if (nested && library != nullptr) library->PopState();
    };

    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    auto* host = holder->IsActive("angelscript") ? dynamic_cast<tesAngelScriptEngine*>(holder->GetEngine()) : nullptr;
    // Even a refused run has to pop the state pushed by Prepare, or the interrupted script could
    // not continue.
    if (host == nullptr || library == nullptr || library->GetState() != asEXECUTION_PREPARED) {
        restore();
        return false;
    }

    host->BeginRun();
    ++ours->m_runDepth;
    // The flag belongs to the runs nested in this one; the run this one interrupted learns only of its own.
    const bool outerKnew = ours->m_nestedTimedOut;
    // Example: A fires B on its context and B times out. B leaves the flag true, A comes back
    // aborted, sees it and stays bound without a second report; when A ends, the flag returns to
    // the false it had before A.
    ours->m_nestedTimedOut = false;
    const bool finished = ExecuteAndReport(host, library, event, ours->m_nestedTimedOut);
    // A nested run that timed out leaves the abort request for the run it interrupted.
    ours->m_nestedTimedOut = nested && (ours->m_nestedTimedOut && !finished) ? true : outerKnew;
    --ours->m_runDepth;
    host->EndRun();
    restore();
    // Last step, because popping the state still needs the library context that this deletion
    // releases. The caller must not use the context after a run in which its owner retired it.
    if (ours->m_runDepth == 0 && ours->m_retired) delete ours;
    return finished;
}
