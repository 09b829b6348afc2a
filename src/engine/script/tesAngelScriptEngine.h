#pragma once
// The AngelScript host: the one implementation of hcScriptEngine. It owns the library engine, registers
// the script API, builds the project's modules into the library's default module, runs single
// statements, creates contexts with a time-out, keeps the script metadata (function declarations and
// event handlers) and reports every build and run message to its observers and the log. It listens to
// the mouse so that scripts can ask where the pointer is.
#include "engine/input/hcMouseListener.h"
#include "engine/script/hcScriptEngine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
struct asSMessageInfo;
} // namespace AngelScript

class tesAngelScriptEngine : public hcScriptEngine, public hcMouseListener
{
public:
    static constexpr int kEventCount = 16;
    // Every outermost run of a script gets this long before it is stopped.
    static constexpr uint32_t kTimeoutMs = 5000;
    // How often the watchdog interrupts a script that is still running, so that the deadline is checked.
    static constexpr uint32_t kCheckPeriodMs = 1;

    // The scratch module in which single sources are built, so that the project's built functions and the
    // ids recorded for them stay as they are.
    static constexpr const char* kScratchModule = "__BuildSource";

    tesAngelScriptEngine();
    ~tesAngelScriptEngine() override;

    // The host of the process, or null.
    static tesAngelScriptEngine* Instance();

    bool Initialize() override;
    void Shutdown() override;
    void OnBeforeRun() override {}
    bool BuildAll() override;
    bool BuildSource(std::string source) override;
    void Unload() override;
    int Execute(std::string statement) override;
    bool LoadMeta(hcXML* xml) override;
    bool SaveMeta(hcXML* xml) override;
    hcScriptContext* CreateContext() override;
    const char* GetLanguageName() const override { return "angelscript"; }

    // Tells the observers a script API message: level 2 when it is an error, else 0.
    void ReportMessage(const std::string& text, bool isError);
    int32_t FindFunctionIdByDecl(const std::string& declaration) const;
    int32_t FindEventFunctionId(const std::string& handler, int eventIndex) const;
    // Appends the handler names recorded for the event, in ascending byte order; nothing above 15.
    void ListEventHandlers(int eventIndex, std::vector<std::string>& names) const;
    void ClearMethods();
    void SetMethod(const std::string& declaration, int32_t functionId);
    // Records a handler of an event (the source preprocessor and the saved metadata fill these tables).
    void SetEventHandler(int eventIndex, const std::string& handler, const std::string& declaration);
    void SetDeadline(uint32_t milliseconds);
    // A script run begins or ends. Only the outermost run sets the deadline: events that a script fires
    // while it runs share its time.
    void BeginRun();
    void EndRun();
    int GetRunDepth() const { return m_runDepth; }
    // The clock of the running scripts stops while the reader answers a request for text: StopClock returns
    // the milliseconds left, RestartClock gives them back.
    uint32_t StopClock() const;
    void RestartClock(uint32_t remaining);

    // Rewrites the script dialect in place and records the event handlers it meets.
    void Preprocess(std::string& text);
    // Collects the quoted names of the "#include" lines and turns those lines into comments.
    static void ScanIncludes(std::string& text, std::vector<std::string>& names);
    // True, after reporting a compiler error at the place, when the author's text nests brackets and blocks
    // deeper than the compiler can take.
    bool RefuseDeepNesting(const std::string& section, const std::string& text);

    // The last mouse position in scene coordinates (GetMousePosition of the scripts).
    int32_t GetMouseX() const { return m_mouseX; }
    int32_t GetMouseY() const { return m_mouseY; }
    void OnMouseMove(hcMouseEvent& event) override;

    // The objects whose addresses scripts know as Novel and Camera; their bound methods ignore them.
    void* GetStoryPlaceholder() { return &m_storyPlaceholder; }
    void* GetCameraPlaceholder() { return &m_cameraPlaceholder; }

    AngelScript::asIScriptEngine* GetLibraryEngine() const { return m_engine; }
    const std::map<std::string, int32_t>& GetMethods() const { return m_methods; }

    // The script API lives above the engine: the program installs the routine that registers it, in its fixed
    // order, once at start. Each initialisation runs it after the add-ons, "UID" and "BlendingMode"; without
    // one, scripts know only those.
    using ApiRegistration = void (*)(tesAngelScriptEngine* host, AngelScript::asIScriptEngine* engine);
    static void SetApiRegistration(ApiRegistration registration);

    static void MessageCallback(const AngelScript::asSMessageInfo* message, void* host);

    // The time-out: while a run is watched (WatchedRun), the watchdog thread suspends it every kCheckPeriodMs.
    // Given what an execution of the context returned, resumes it after each such interruption until it ends
    // or its deadline has passed, and returns the library's last result: suspended only at the deadline. The
    // clock is read here, on the script's own thread, so scripts pay nothing per line.
    int ResumeUntilDeadline(AngelScript::asIScriptContext* context, int result) const;
    // True once the deadline of the running scripts has passed (wrapping 32-bit tick arithmetic).
    bool IsPastDeadline() const;

    // Marks a library context as running for the watchdog while it lives; runs nest.
    class WatchedRun
    {
    public:
        WatchedRun(tesAngelScriptEngine* host, AngelScript::asIScriptContext* context);
        ~WatchedRun();
        WatchedRun(const WatchedRun&) = delete;
        WatchedRun& operator=(const WatchedRun&) = delete;

    private:
        tesAngelScriptEngine* m_host;
        AngelScript::asIScriptContext* m_context;
    };

private:
    AngelScript::asIScriptContext* CreateLibraryContext();
    void ClearEventTables();
    void FailBuild(const char* logText, const char* observerText);

    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    AngelScript::asIScriptEngine* m_engine = nullptr;
    std::map<std::string, int32_t> m_methods;
    std::map<std::string, std::string> m_events[kEventCount];
    // The thread that interrupts long runs; started with the first run.
    struct Watchdog;
    std::unique_ptr<Watchdog> m_watchdog;
    uint32_t m_deadline = 0;
    int m_runDepth = 0;
    char m_storyPlaceholder = 0;
    char m_cameraPlaceholder = 0;
};
