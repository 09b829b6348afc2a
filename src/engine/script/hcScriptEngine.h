#pragma once
// The engine's view of a scripting language: it keeps the project's named script modules, loads and
// saves them with the project file, and leaves building, running and contexts to an implementation.
#include "engine/core/hcObservable.h"

#include <map>
#include <string>

class hcScriptContext;
class hcScriptEngine;
class hcScriptModule;
class hcXML;

template <>
class hcObserver<hcScriptEngine> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnModuleAdded(hcScriptModule* module) { (void)module; }
    // Sent before a module is deleted or handed back to its caller.
    virtual void OnModuleRemoved(hcScriptModule* module) { (void)module; }
    // Level as in the log: 0 information, 1 warning, 2 error, 3 notice (a successful build).
    virtual void OnScriptMessage(int level, std::string message) { (void)level; (void)message; }
};

// A compiler message as the engine last recorded it: the section (the module's name), row and column, both
// counted from 1, and the text.
struct hcScriptMessage
{
    std::string section;
    int row = 0;
    int column = 0;
    std::string text;
};

class hcScriptEngine : public hcObservable<hcScriptEngine>
{
public:
    using ModuleMap = std::map<std::string, hcScriptModule*>;

    hcScriptEngine() = default;
    virtual ~hcScriptEngine();

    virtual bool Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual void OnBeforeRun() = 0;
    virtual bool BuildAll() = 0;
    // Builds a copy of the module's body; false for no module.
    virtual bool AddScript(hcScriptModule* module);
    virtual bool BuildSource(std::string source) = 0;
    virtual void Unload() = 0;
    // Runs one statement at once: 1 when it ran, 0 when it did not compile or ended in an exception.
    virtual int Execute(std::string statement) = 0;
    virtual bool LoadMeta(hcXML* xml);
    virtual bool SaveMeta(hcXML* xml);
    // A new context owned by the caller, or null.
    virtual hcScriptContext* CreateContext() = 0;
    virtual const char* GetLanguageName() const = 0;

    hcScriptModule* FindModule(std::string name) const;
    bool AddModule(hcScriptModule* module, bool replace);
    bool RenameModule(std::string oldName, std::string newName);
    void RemoveModule(hcScriptModule* module, bool deleteModule);
    void ClearModules();
    const ModuleMap& GetModules() const { return m_modules; }

    void SetBuilt(bool built) { m_built = built; }
    bool IsBuilt() const { return m_built; }

    // The last compiler message (error, warning or information); every new one replaces it.
    const hcScriptMessage& GetLastMessage() const { return m_lastMessage; }
    void SetLastMessage(const hcScriptMessage& message) { m_lastMessage = message; }

    // Tells every registered observer a message (build and run reports, a division by zero).
    void NotifyWithMessage(int level, const std::string& message);

    // The engine whose observers hear of run-time faults inside value types (a variant divided by zero).
    // The script host makes itself current while it exists.
    static hcScriptEngine* GetCurrent();
    static void SetCurrent(hcScriptEngine* engine);

private:
    ModuleMap m_modules;
    bool m_built = false;
    hcScriptMessage m_lastMessage;
};
