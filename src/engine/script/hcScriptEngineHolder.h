#pragma once
// Owns the one active script engine of the process; callers that need scripts ask it first.
class hcScriptEngine;

class hcScriptEngineHolder
{
public:
    static hcScriptEngineHolder* Get();
    static void Destroy();

    // Holds the engine (releasing the one held before) and initialises it; the engine stays held even when
    // its initialisation fails, and the result of that initialisation is returned.
    bool SetEngine(hcScriptEngine* engine);
    void ReleaseEngine();
    hcScriptEngine* GetEngine() const { return m_engine; }
    // With no name: whether any engine is held; with a name: whether the held engine has exactly that
    // language name.
    bool IsActive(const char* languageName = nullptr) const;

private:
    hcScriptEngineHolder() = default;
    ~hcScriptEngineHolder();

    hcScriptEngine* m_engine = nullptr;
};
