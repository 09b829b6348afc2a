#pragma once
// A script context of the AngelScript host: each operation forwards to the library context it holds.
#include "engine/script/hcScriptContext.h"

namespace AngelScript {
class asIScriptContext;
}

class tesAngelScriptContext : public hcScriptContext
{
public:
    explicit tesAngelScriptContext(hcScriptEngine* engine) : hcScriptContext(engine) {}
    ~tesAngelScriptContext() override;

    int Prepare(hcScriptEvent* event) override;
    int Unprepare() override;
    int Release() override;
    int Execute() override;
    int Abort() override;
    int Suspend() override;
    int SetArgByte(uint32_t index, uint8_t value) override;
    int SetArgWord(uint32_t index, uint16_t value) override;
    int SetArgDWord(uint32_t index, uint32_t value) override;
    int SetArgQWord(uint32_t index, uint64_t value) override;
    int SetArgFloat(uint32_t index, float value) override;
    int SetArgDouble(uint32_t index, double value) override;
    int SetArgAddress(uint32_t index, void* address) override;
    int SetArgObject(uint32_t index, void* object) override;
    void* GetAddressOfArg(uint32_t index) override;
    uint8_t GetReturnByte() override;
    uint16_t GetReturnWord() override;
    uint32_t GetReturnDWord() override;
    uint64_t GetReturnQWord() override;
    float GetReturnFloat() override;
    double GetReturnDouble() override;
    void* GetReturnAddress() override;
    void* GetReturnObject() override;
    void* GetAddressOfReturnValue() override;
    virtual int GetState();

    // Holds the library context, releasing the one held before.
    void Attach(AngelScript::asIScriptContext* context);
    AngelScript::asIScriptContext* GetLibraryContext() const { return m_context; }

    // True while a script runs on this context (also when it fired a nested event on it).
    bool IsRunning() const { return m_runDepth > 0; }

private:
    friend bool RunScriptContext(hcScriptEvent* event, hcScriptContext* context);
    friend void RetireScriptContext(hcScriptContext* context);

    AngelScript::asIScriptContext* m_context = nullptr;
    // Preparing a context that is running saves its state first; the run that follows restores it.
    bool m_pushedForNextRun = false;
    int m_runDepth = 0;
    // A run nested on this context timed out. Ending it leaves the library's abort request on the context,
    // so the run it interrupted comes back "aborted": that is the same time-out, already reported.
    bool m_nestedTimedOut = false;
    // Its owner let it go while it ran: deleted when the outermost run returns.
    bool m_retired = false;
};

class hcScriptEvent;

// Runs a prepared context for the event with the host's time-out and logs the outcome; true when the
// script finished normally. A script that failed leaves its event unbound, except after a time-out.
bool RunScriptContext(hcScriptEvent* event, hcScriptContext* context);

// An owner lets its context go: deleted at once, or, when a script is running on it (the owner was reloaded
// from inside one of its own handlers), as soon as that run has returned.
void RetireScriptContext(hcScriptContext* context);
