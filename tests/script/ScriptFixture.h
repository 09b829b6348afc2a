#pragma once
// What the script-API tests share: a script host with the whole API, a project for game memory, a story that
// plays or not, and small helpers that build a source and call its functions directly on the library.
#include "engine/core/hcDebug.h"
#include "support/PlayState.h"
#include "engine/core/hcObservable.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/hcScriptEngine.h"

#include <string>
#include <vector>

namespace AngelScript {
class asIScriptContext;
class asIScriptModule;
} // namespace AngelScript
class ASObject;
class tesAngelScriptEngine;


class ScriptFixture : public hcObserver<hcScriptEngine>, public hcObserver<hcDebug>
{
public:
    ScriptFixture();
    ~ScriptFixture() override;

    void OnScriptMessage(int level, std::string text) override;
    void OnLogMessage(const std::string& text, int level) override;

    // Builds the source as its own module; false (with the messages in the failure) when it does not build.
    bool Build(const std::string& source);
    // Calls a function of the module, optionally with one handle argument; false when it did not finish.
    bool Call(const char* declaration, ASObject* handle = nullptr);
    float CallFloat(const char* declaration);
    std::string CallText(const char* declaration);
    uint32_t CallUInt(const char* declaration);

    PlayState play;
    tesAngelScriptEngine* host = nullptr;
    // Host messages as "level text", and log warnings.
    std::vector<std::string> messages;
    std::vector<std::string> warnings;

private:
    AngelScript::asIScriptModule* m_module = nullptr;
    AngelScript::asIScriptContext* m_context = nullptr;
    std::string m_folder;
};
