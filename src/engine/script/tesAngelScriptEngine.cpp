/*
 * Hosts the AngelScript library: creates and configures the library engine, builds the project's
 * modules into one unnamed library module, and runs single statements. Building rewrites each
 * source first, which also fills the per-event tables from handler to declaration; a successful
 * build then maps declarations to function ids, so an event is found in two lookups. Runs are
 * bounded by a deadline shared with nested runs, and a watchdog thread suspends a long run so that
 * the deadline can be checked. Initialize has to come before building or running.
 */
#include "engine/script/tesAngelScriptEngine.h"

#include "engine/core/hcDebug.h"
#include "engine/app/hcApplication.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptPreprocessor.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/script/tesAngelScriptContext.h"
#include "platform/os/Tick.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scripthelper.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

using namespace AngelScript;

namespace {
tesAngelScriptEngine* g_instance = nullptr;
tesAngelScriptEngine::ApiRegistration g_apiRegistration = nullptr;

// Deep enough for every honest script; endless recursion ends in a script exception instead of a crash.
constexpr asPWORD kMaxCallStackSize = 1000;

void SetProperty(asIScriptEngine* engine, asEEngineProp property, asPWORD value)
{
    const int r = engine->SetEngineProperty(property, value);
    HC_SCRIPT_ASSERT(r);
}
} // namespace

// Takes effect at the next Initialize, which calls the function after the standard types are
// registered.
void tesAngelScriptEngine::SetApiRegistration(ApiRegistration registration) { g_apiRegistration = registration; }

tesAngelScriptEngine::tesAngelScriptEngine()
{
    hcInputManager::Get()->AddMouseListener(this);
    g_instance = this;
    SetCurrent(this);
}

// One thread per host that interrupts scripts running longer than a check period. It sleeps while no script
// runs and ticks while scripts keep running, so a frame full of short handlers wakes it at most once.
struct tesAngelScriptEngine::Watchdog
{
    std::mutex mutex;
    std::condition_variable wake;
    // The library contexts of the runs in progress, the innermost last.
    std::vector<asIScriptContext*> running;
    // Counts outermost runs, so that a run is interrupted only once it has lasted a whole period.
    uint64_t outermostRuns = 0;
    bool idle = false;
    bool stop = false;
    // Declared last: members are initialised in this order, and the thread reads the others as
    // soon as it starts.
    std::thread thread;

    Watchdog() : thread([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            // The stop flag is set under the lock so that the thread cannot miss it between
            // testing its condition and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }

    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        uint64_t seen = outermostRuns;
        // Example: with seen at 4, a run raises the counter to 5. The thread notes 5 and waits one
        // period; if the counter is still 5 and a run is in progress, that run is suspended. If it
        // has reached 6, the newer run is given a period of its own first.
        while (!stop) {
            if (running.empty() && outermostRuns == seen) {
                idle = true;
                wake.wait(lock, [&] { return stop || outermostRuns != seen; });
                idle = false;
                continue;
            }
            seen = outermostRuns;
            wake.wait_for(lock, std::chrono::milliseconds(kCheckPeriodMs), [&] { return stop; });
            // The library allows suspending a context from another thread; the run stops at its next statement.
            if (!stop && !running.empty() && outermostRuns == seen) running.back()->Suspend();
        }
    }

    void Enter(asIScriptContext* context)
    {
        bool sleeping = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A nested run does not raise the counter, so it shares the period of the run that
            // fired it.
            if (running.empty()) ++outermostRuns;
            running.push_back(context);
            sleeping = idle;
        }
        if (sleeping) wake.notify_one();
    }

    void Leave(asIScriptContext* context)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The same context can be listed twice when it runs nested, so the search starts at the
        // innermost. In {A, B, A}, leaving A erases the last entry: std::next(it).base() turns the
        // reverse iterator into a forward one to the same element.
        auto it = std::find(running.rbegin(), running.rend(), context);
        if (it != running.rend()) running.erase(std::next(it).base());
    }
};

tesAngelScriptEngine::WatchedRun::WatchedRun(tesAngelScriptEngine* host, asIScriptContext* context)
    : m_host(host), m_context(context)
{
    if (m_host->m_watchdog == nullptr) m_host->m_watchdog = std::make_unique<Watchdog>();
    m_host->m_watchdog->Enter(context);
}

// A destructor ends the watch also when the run throws, before the context can be released.
tesAngelScriptEngine::WatchedRun::~WatchedRun() { m_host->m_watchdog->Leave(m_context); }

tesAngelScriptEngine::~tesAngelScriptEngine()
{
    if (hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
    // The thread is joined before Shutdown releases the library engine, so it cannot touch a
    // context afterwards.
    m_watchdog.reset();
    Shutdown();
    if (g_instance == this) g_instance = nullptr;
    if (GetCurrent() == this) SetCurrent(nullptr);
}

tesAngelScriptEngine* tesAngelScriptEngine::Instance() { return g_instance; }

bool tesAngelScriptEngine::Initialize()
{
    SetBuilt(false);
    if (m_engine != nullptr) Shutdown();
    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (m_engine == nullptr) return false;

    // Set first, so that errors in the registrations below already reach the log and the
    // observers.
    int r = m_engine->SetMessageCallback(asFUNCTION(MessageCallback), this, asCALL_CDECL);
    HC_SCRIPT_ASSERT(r);
    // get_x/set_x pairs are properties without the "property" keyword, for the API and for scripts alike.
    SetProperty(m_engine, asEP_PROPERTY_ACCESSOR_MODE, 2);
    SetProperty(m_engine, asEP_MAX_CALL_STACK_SIZE, kMaxCallStackSize);
    SetProperty(m_engine, asEP_DISALLOW_VALUE_ASSIGN_FOR_REF_TYPE, 0);
    SetProperty(m_engine, asEP_REQUIRE_ENUM_SCOPE, 0);

    RegisterStdString(m_engine);
    RegisterScriptMath(m_engine);
    RegisterScriptArray(m_engine, true);
    // The dialect's foreach loops count with Length().
    r = m_engine->RegisterObjectMethod("array<T>", "uint Length() const", asMETHOD(CScriptArray, GetSize), asCALL_THISCALL);
    HC_SCRIPT_ASSERT(r);

    r = m_engine->RegisterTypedef("UID", "uint");
    HC_SCRIPT_ASSERT(r);
    r = m_engine->RegisterEnum("BlendingMode");
    HC_SCRIPT_ASSERT(r);
    r = m_engine->RegisterEnumValue("BlendingMode", "BLEND_NORMAL", 0);
    HC_SCRIPT_ASSERT(r);
    r = m_engine->RegisterEnumValue("BlendingMode", "BLEND_ADD", 2);
    HC_SCRIPT_ASSERT(r);
    r = m_engine->RegisterEnumValue("BlendingMode", "BLEND_MULTIPLY", 1);
    HC_SCRIPT_ASSERT(r);

    if (g_apiRegistration != nullptr) g_apiRegistration(this, m_engine);

    LogInfo(hcDebug::Get(), "Angelscript version: %s", asGetLibraryVersion());
    return true;
}

void tesAngelScriptEngine::Shutdown()
{
    if (m_engine == nullptr) return;
    m_engine->DiscardModule("");
    m_engine->ShutDownAndRelease();
    m_engine = nullptr;
}

void tesAngelScriptEngine::MessageCallback(const asSMessageInfo* message, void* host)
{
    const char* type = "ERR";
    int level = 2;
    if (message->type == asMSGTYPE_WARNING) {
        type = "WARN";
        level = 1;
    } else if (message->type == asMSGTYPE_INFORMATION) {
        type = "INFO";
        level = 0;
    }
    // The full text is kept for GetLastMessage, while the line for the log and the observers is
    // cut at 255 characters. It is stored before the observers hear of it, so they can ask for
    // section, row and column.
    hcScriptMessage last;
    last.section = message->section != nullptr ? message->section : "";
    last.row = message->row;
    last.column = message->col;
    last.text = message->message != nullptr ? message->message : "";
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "Script: %s (%d, %d) : %s : %s", last.section.c_str(), last.row, last.column,
                  type, last.text.c_str());
    if (host != nullptr) static_cast<tesAngelScriptEngine*>(host)->SetLastMessage(last);
    // The console hears of it through the host, so the log does not announce it a second time.
    hcDebug::Get()->Write(buffer, 2, false);
    if (host != nullptr) static_cast<tesAngelScriptEngine*>(host)->NotifyWithMessage(level, buffer);
}

// Example: with the deadline at 0x10 and the counter at 0xFFFFFFF0, the difference is -32, so time
// remains; at 0x11 it is 1 and the deadline has passed. The comparison holds while the two are
// less than 2^31 ticks apart.
bool tesAngelScriptEngine::IsPastDeadline() const
{
    // Compared in wrapping 32-bit arithmetic so that a tick counter overflow does not end scripts early.
    return static_cast<int32_t>(platform::os::TickCount() - m_deadline) > 0;
}

// The watchdog's suspension only gives the host a chance to look at the clock: before the deadline
// the script goes on where it stopped. A suspended result therefore means that time has run out;
// other results pass through unchanged.
int tesAngelScriptEngine::ResumeUntilDeadline(asIScriptContext* context, int result) const
{
    while (result == asEXECUTION_SUSPENDED && !IsPastDeadline()) result = context->Execute();
    return result;
}

void tesAngelScriptEngine::SetDeadline(uint32_t milliseconds) { m_deadline = platform::os::TickCount() + milliseconds; }

// Only the outermost run sets the deadline; if a nested one did so, a script could extend its time
// by firing events.
void tesAngelScriptEngine::BeginRun()
{
    if (m_runDepth++ == 0) SetDeadline(kTimeoutMs);
}

// Returns the milliseconds left, to be given back to RestartClock so that the time between the two
// calls does not count against the script. With 300 ms left and a wait of 5000 ms,
// RestartClock(300) sets the deadline 300 ms after the wait. Outside a run the full time-out is
// returned.
uint32_t tesAngelScriptEngine::StopClock() const
{
    if (m_runDepth == 0) return kTimeoutMs;
    const int32_t left = static_cast<int32_t>(m_deadline - platform::os::TickCount());
    return left > 0 ? static_cast<uint32_t>(left) : 0u;
}

void tesAngelScriptEngine::RestartClock(uint32_t remaining)
{
    if (m_runDepth > 0) SetDeadline(remaining);
}

void tesAngelScriptEngine::EndRun()
{
    if (m_runDepth > 0) --m_runDepth;
}

void tesAngelScriptEngine::Preprocess(std::string& text)
{
    // The rewriting has a side effect: each handler reported by the preprocessor is entered in the
    // event tables.
    PreprocessScript(text, [this](int index, const std::string& handler, const std::string& declaration) {
        SetEventHandler(index, handler, declaration);
    });
}

void tesAngelScriptEngine::ScanIncludes(std::string& text, std::vector<std::string>& names) { ScanScriptIncludes(text, names); }

bool tesAngelScriptEngine::RefuseDeepNesting(const std::string& section, const std::string& text)
{
    int line = 0, column = 0;
    if (!FindTooDeepNesting(text, kMaxScriptNesting, line, column)) return false;
    // Reported as the compiler reports its errors, so the script panes can show the place.
    const std::string message = "Brackets and blocks are nested more than " + std::to_string(kMaxScriptNesting) + " deep";
    // The structure only points to the two strings, which live until the callback has copied them.
    asSMessageInfo info{};
    info.section = section.c_str();
    info.row = line;
    info.col = column;
    info.type = asMSGTYPE_ERROR;
    info.message = message.c_str();
    MessageCallback(&info, this);
    return true;
}

// Keeps the mouse position in canvas coordinates, with the event measured from the middle of the
// view. Canvas 800 by 600, zoom 2, pan (40, 0) and event (100, -50) give x = 400 + 50 - 20 = 430
// and y = 300 - 25 - 0 = 275.
void tesAngelScriptEngine::OnMouseMove(hcMouseEvent& event)
{
    hcApplication* app = hcApplication::GetInstance();
    hcContainer* camera = app != nullptr ? app->GetCamera() : nullptr;
    hcContainer* root = app != nullptr ? app->GetSceneRoot() : nullptr;
    float zoom = camera != nullptr ? camera->GetScale() : 1.0f;
    if (!std::isfinite(zoom) || zoom == 0.0f) zoom = 1.0f;
    const Vector2 pan = app != nullptr ? app->GetViewPan() : Vector2();
    // The canvas is the root's size, in whole pixels.
    const int canvasW = root != nullptr ? static_cast<int>(root->GetSize().x) : 0;
    const int canvasH = root != nullptr ? static_cast<int>(root->GetSize().y) : 0;
    // Converting a double outside the int range is undefined in C++, so the value is clamped
    // first; NaN and infinities give 0.
    auto toInt = [](double v) {
        if (!std::isfinite(v)) return 0;
        return static_cast<int32_t>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)));
    };
    m_mouseX = toInt(canvasW / 2 + double(event.x) / zoom - pan.x / zoom);
    m_mouseY = toInt(canvasH / 2 + double(event.y) / zoom - pan.y / zoom);
}

void tesAngelScriptEngine::ClearEventTables()
{
    for (auto& table : m_events) table.clear();
}

void tesAngelScriptEngine::FailBuild(const char* logText, const char* observerText)
{
    LogError(hcDebug::Get(), "%s", logText);
    NotifyWithMessage(2, observerText);
}

bool tesAngelScriptEngine::BuildAll()
{
    // The tables are refilled while the sources are preprocessed, so entries of the last build
    // have to go first.
    ClearEventTables();
    SetBuilt(false);
    if (GetModules().empty()) return true;
    if (m_engine == nullptr) {
        FailBuild("Script build: Script engine is not initialized", "Script engine is not initialized");
        return false;
    }
    // asGM_ALWAYS_CREATE discards the module of the last build, so ids taken from it must not be
    // used again; the built flag stays false until new ones are in place.
    asIScriptModule* module = m_engine->GetModule("", asGM_ALWAYS_CREATE);
    bool refused = false;
    for (const auto& entry : GetModules()) {
        if (entry.second == nullptr) continue;
        std::string text = entry.second->GetBody();
        if (RefuseDeepNesting(entry.first, text)) {
            refused = true;
            continue;
        }
        // Every module is a section of this one build: an include names nothing that is not already in it,
        // and its line becomes a comment as in a build of one script.
        std::vector<std::string> includes;
        ScanIncludes(text, includes);
        for (const std::string& name : includes)
            if (FindModule(name) == nullptr) FailBuild("Script build: Failed to add script section", "Failed to add script section");
        Preprocess(text);
        if (module->AddScriptSection(entry.first.c_str(), text.c_str(), text.size(), 0) < 0) {
            FailBuild("Script build: Failed to add script section", "Failed to add script section");
            return false;
        }
    }
    if (refused) {
        m_engine->DiscardModule("");
        NotifyWithMessage(2, "Build failed");
        return false;
    }
    if (module->Build() < 0) {
        NotifyWithMessage(2, "Build failed");
        return false;
    }
    // Done only after a successful build. ClearMethods also drops the built flag, so
    // SetBuilt(true) has to come after it.
    ClearMethods();
    for (asUINT i = 0; i < module->GetFunctionCount(); ++i) {
        asIScriptFunction* function = module->GetFunctionByIndex(i);
        // The key has no namespace and no parameter names: void OnClick(int x) is stored as void
        // OnClick(int). Lookups compare exact text, so a declaration has to be written the same
        // way.
        SetMethod(function->GetDeclaration(true, false, false), function->GetId());
    }
    NotifyWithMessage(3, "All scripts successfully built. No errors found.");
    SetBuilt(true);
    return true;
}

// A trial build in a module of its own: the project's functions, their ids and the built flag stay
// as they are. The included modules go in as sections before the source.
bool tesAngelScriptEngine::BuildSource(std::string source)
{
    if (m_engine == nullptr) {
        FailBuild("Script build: Script engine is not initialized", "No scriptengine");
        return false;
    }
    asIScriptModule* module = m_engine->GetModule(kScratchModule, asGM_ALWAYS_CREATE);
    std::vector<std::string> includes;
    ScanIncludes(source, includes);
    bool refused = RefuseDeepNesting("script", source);
    for (const std::string& name : includes) {
        hcScriptModule* included = FindModule(name);
        // Every module is written in the dialect: an included one is rewritten like the source itself.
        std::string text = included != nullptr ? included->GetBody() : std::string();
        if (included != nullptr && RefuseDeepNesting(name, text)) refused = true;
        if (refused) continue;
        if (included != nullptr) Preprocess(text);
        if (included == nullptr || module->AddScriptSection(name.c_str(), text.c_str(), text.size(), 0) < 0)
            FailBuild("Script build: Failed to add script section", "Failed to add script section");
    }
    if (refused) {
        m_engine->DiscardModule(kScratchModule);
        NotifyWithMessage(2, "Build failed");
        return false;
    }
    Preprocess(source);
    if (module->AddScriptSection("script", source.c_str(), source.size(), 0) < 0) {
        FailBuild("Script build: Failed to add script section", "Failed to add script section");
        return false;
    }
    const bool built = module->Build() >= 0;
    // Nothing of the scratch build is kept: its function ids would be reused by the next build.
    m_engine->DiscardModule(kScratchModule);
    if (!built) {
        NotifyWithMessage(2, "Build failed");
        return false;
    }
    NotifyWithMessage(3, "Script successfully built. No errors found.");
    return true;
}

// Discards the compiled functions only; the module sources and the library engine stay, so
// BuildAll can follow directly.
void tesAngelScriptEngine::Unload()
{
    if (m_engine != nullptr) m_engine->DiscardModule("");
    SetBuilt(false);
}

asIScriptContext* tesAngelScriptEngine::CreateLibraryContext()
{
    asIScriptContext* context = m_engine->CreateContext();
    if (context == nullptr) {
        LogError(hcDebug::Get(), "Script engine: Failed to create context");
        NotifyWithMessage(2, "Failed to create context");
        return nullptr;
    }
    return context;
}

hcScriptContext* tesAngelScriptEngine::CreateContext()
{
    if (m_engine == nullptr) return nullptr;
    asIScriptContext* library = CreateLibraryContext();
    if (library == nullptr) return nullptr;
    auto* context = new tesAngelScriptContext(this);
    context->Attach(library);
    return context;
}

int tesAngelScriptEngine::Execute(std::string statement)
{
    if (m_engine == nullptr) {
        LogError(hcDebug::Get(), "Script: Script engine is not initialized");
        NotifyWithMessage(2, "Script engine is not initialized");
        return 0;
    }
    if (RefuseDeepNesting("ExecuteString", statement)) {
        NotifyWithMessage(2, "Invalid script statement");
        return 0;
    }
    Preprocess(statement);
    // Gives the statement access to the project's built functions. It is null before any build, in
    // which case the helper compiles the statement in a module of its own.
    asIScriptModule* module = m_engine->GetModule("", asGM_ONLY_IF_EXISTS);
    // A context of its own, so a statement executed from inside a running script does not disturb
    // that script's context.
    asIScriptContext* context = CreateLibraryContext();
    if (context == nullptr) return 0;

    int result = 0;
    // Each path from here on has to call EndRun once and release the context.
    BeginRun();
    try {
        WatchedRun watched(this, context);
        result = ResumeUntilDeadline(context, ExecuteString(m_engine, statement.c_str(), module, context));
    } catch (const std::exception& e) {
        EndRun();
        NotifyWithMessage(2, std::string("A critical error has occured in the script engine: ") + e.what());
        context->Release();
        return 0;
    }
    EndRun();
    if (result < 0) {
        NotifyWithMessage(2, "Invalid script statement");
        context->Release();
        return 0;
    }
    if (result == asEXECUTION_EXCEPTION) {
        const char* text = context->GetExceptionString();
        NotifyWithMessage(2, text != nullptr ? text : "");
        context->Release();
        return 0;
    }
    // A statement cut off at the deadline did not finish: that is a failure, not a success.
    if (result == asEXECUTION_SUSPENDED || result == asEXECUTION_ABORTED) {
        LogError(hcDebug::Get(), "Script: The script was aborted due to timing out.");
        context->Abort();
        context->Release();
        return 0;
    }
    context->Release();
    return 1;
}

void tesAngelScriptEngine::ReportMessage(const std::string& text, bool isError) { NotifyWithMessage(isError ? 2 : 0, text); }

// Returns -1 for an unknown declaration, and also for one read from a project file that has not
// been built since.
int32_t tesAngelScriptEngine::FindFunctionIdByDecl(const std::string& declaration) const
{
    if (declaration.empty()) return -1;
    auto it = m_methods.find(declaration);
    return it == m_methods.end() ? -1 : it->second;
}

// Two steps: the event table gives the handler's declaration, and the method table gives that
// declaration's id. Failure of either gives -1.
int32_t tesAngelScriptEngine::FindEventFunctionId(const std::string& handler, int eventIndex) const
{
    if (handler.empty() || eventIndex < 0 || eventIndex >= kEventCount) return -1;
    auto it = m_events[eventIndex].find(handler);
    if (it == m_events[eventIndex].end()) return -1;
    return FindFunctionIdByDecl(it->second);
}

void tesAngelScriptEngine::ListEventHandlers(int eventIndex, std::vector<std::string>& names) const
{
    if (eventIndex < 0 || eventIndex >= kEventCount) return;
    for (const auto& entry : m_events[eventIndex]) names.push_back(entry.first);
}

void tesAngelScriptEngine::ClearMethods()
{
    m_methods.clear();
    SetBuilt(false);
}

void tesAngelScriptEngine::SetMethod(const std::string& declaration, int32_t functionId) { m_methods[declaration] = functionId; }

// A repeated handler of the same event replaces the earlier declaration; an index out of range is
// ignored.
void tesAngelScriptEngine::SetEventHandler(int eventIndex, const std::string& handler, const std::string& declaration)
{
    if (eventIndex < 0 || eventIndex >= kEventCount) return;
    m_events[eventIndex][handler] = declaration;
}

bool tesAngelScriptEngine::LoadMeta(hcXML* xml)
{
    if (!hcScriptEngine::LoadMeta(xml)) return false;
    // A project without script metadata is valid and leaves the tables as they were.
    if (!xml->EnterChild("ScriptMeta")) return true;

    ClearMethods();
    if (xml->EnterChild("Method")) {
        // Ids are known only after the next build: none until then.
        do SetMethod(xml->GetString("decl"), -1);
        while (xml->NextSibling("Method"));
        xml->Leave();
    }
    ClearEventTables();
    if (xml->EnterChild("Events")) {
        do {
            const int index = xml->GetInt("index");
            // In a do loop, continue goes on to the NextSibling test, so an invalid or empty group
            // is skipped. Nothing was entered in that case, so no Leave is due.
            if (index < 0 || index >= kEventCount || !xml->EnterChild("Event")) continue;
            do SetEventHandler(index, xml->GetString("object"), xml->GetString("decl"));
            while (xml->NextSibling("Event"));
            xml->Leave();
        } while (xml->NextSibling("Events"));
        xml->Leave();
    }
    xml->Leave();
    return true;
}

bool tesAngelScriptEngine::SaveMeta(hcXML* xml)
{
    if (!hcScriptEngine::SaveMeta(xml)) return false;
    if (!xml->AddChild("ScriptMeta")) return false;
    // Only declarations are written: ids are valid for one build, and LoadMeta sets them to -1.
    for (const auto& entry : m_methods) {
        xml->AddChild("Method");
        xml->SetString("decl", entry.first);
        xml->Leave();
    }
    for (int index = 0; index < kEventCount; ++index) {
        xml->AddChild("Events");
        xml->SetInt("index", index);
        for (const auto& entry : m_events[index]) {
            xml->AddChild("Event");
            xml->SetString("object", entry.first);
            xml->SetString("decl", entry.second);
            xml->Leave();
        }
        xml->Leave();
    }
    xml->Leave();
    return true;
}
