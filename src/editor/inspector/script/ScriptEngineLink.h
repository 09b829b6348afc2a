#pragma once
// Keeps an observer registered with the script engine the process holds. The engine is made when the editor's
// engine starts, after the panes exist, so panes ask through this link when they need it and are then
// registered with the engine of the moment; the link leaves the engine's observers when it goes.
#include "engine/script/hcScriptEngine.h"

class ScriptEngineLink
{
public:
    explicit ScriptEngineLink(hcObserver<hcScriptEngine>* observer) : m_observer(observer) {}
    ~ScriptEngineLink();
    ScriptEngineLink(const ScriptEngineLink&) = delete;
    ScriptEngineLink& operator=(const ScriptEngineLink&) = delete;

    // The held engine (null without one), with the observer registered with it.
    hcScriptEngine* Get();

private:
    hcObserver<hcScriptEngine>* m_observer;
    hcScriptEngine* m_engine = nullptr;
};
