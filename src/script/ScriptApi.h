#pragma once
// The whole script API, registered with the script host in its fixed order. Programs that run scripts (the
// runner, the editor) install it once, before they create the host.
namespace AngelScript {
class asIScriptEngine;
}
class tesAngelScriptEngine;

// Registers every API area in order on the host's library engine.
void RegisterScriptApi(tesAngelScriptEngine* host, AngelScript::asIScriptEngine* engine);
// Makes every script host initialised from now on register the API.
void InstallScriptApi();
