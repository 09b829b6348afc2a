/*
 * Sets up and tears down the process-wide services a script test needs, and runs script functions
 * directly on the AngelScript library. Build replaces the host's modules with one made from the
 * given source, and Call looks a function up in it by its exact declaration. One context is shared
 * by successive calls, so a returned value has to be read before the next call. Log warnings and
 * host messages arrive through the two observer bases and collect in lists.
 */
#include "ScriptFixture.h"

#include "engine/assets/hcScriptModule.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "script/ScriptApi.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneNotifier.h"

#include <angelscript.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace AngelScript;

ScriptFixture::ScriptFixture()
{
    std::random_device random;
    m_folder = (std::filesystem::temp_directory_path() / ("tessivo-script-" + std::to_string(random()))).string();
    std::filesystem::create_directories(m_folder);
    // The log goes into the fixture's own folder, and observing starts before the other services
    // are set up, so their warnings are collected too.
    hcDebug::Reopen(m_folder + "/log.txt");
    hcDebug::Get()->AddObserver(static_cast<hcObserver<hcDebug>*>(this));
    tesProjectManager::Destroy();
    hcObjectTagRegistry::RegisterBuiltInTags();
    tesStoryAccess::Install(&play);
    // The API is installed before the engine is created.
    InstallScriptApi();
    host = new tesAngelScriptEngine();
    EXPECT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
    host->AddObserver(static_cast<hcObserver<hcScriptEngine>*>(this));
}

ScriptFixture::~ScriptFixture()
{
    // A context belongs to its script engine, so it is released before the holder is destroyed.
    // The fixture does not delete host itself.
    if (m_context != nullptr) m_context->Release();
    hcScriptEngineHolder::Destroy();
    // The installed pointer refers to the play member, which dies with this fixture.
    tesStoryAccess::Install(nullptr);
    tesProjectManager::Destroy();
    tesSceneNotifier::Destroy();
    hcInputManager::Destroy();
    hcObjectTagRegistry::Destroy();
    // Stops observing before the log is destroyed, which in turn comes before its folder is
    // removed.
    hcDebug::Get()->RemoveObserver(static_cast<hcObserver<hcDebug>*>(this));
    hcDebug::Destroy();
    // Taking an error code keeps remove_all from throwing out of the destructor when a file can't
    // be deleted.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void ScriptFixture::OnScriptMessage(int level, std::string text) { messages.push_back(std::to_string(level) + " " + text); }

void ScriptFixture::OnLogMessage(const std::string& text, int level)
{
    // Matches this one level exactly, so messages of other levels stay out of the list.
    if (level == hcDebug::Warning) warnings.push_back(text);
}

bool ScriptFixture::Build(const std::string& source)
{
    // The project's one module, built as play builds it, so that objects can bind their events to it.
    if (m_context != nullptr) m_context->Release();
    // Makes the next Call create a fresh context, as the old one may still refer to a function or
    // result of the module being dropped.
    m_context = nullptr;
    host->ClearModules();
    auto* module = new hcScriptModule();
    module->SetName("test");
    module->SetBody(source);
    host->AddModule(module, true);
    // Leaves only messages of this build to be reported if it fails. They are cleared again
    // afterwards, so a test sees just what its own calls produce.
    messages.clear();
    const bool built = host->BuildAll();
    m_module = host->GetLibraryEngine()->GetModule("");
    if (!built)
        for (const std::string& message : messages) ADD_FAILURE() << message;
    messages.clear();
    return built;
}

bool ScriptFixture::Call(const char* declaration, ASObject* handle)
{
    asIScriptFunction* function = m_module != nullptr ? m_module->GetFunctionByDecl(declaration) : nullptr;
    if (function == nullptr) {
        ADD_FAILURE() << "no function " << declaration;
        return false;
    }
    if (m_context == nullptr) m_context = host->GetLibraryEngine()->CreateContext();
    // Prepare has to come before the argument is set, and it discards the previous call's result.
    if (m_context->Prepare(function) < 0) return false;
    if (handle != nullptr) m_context->SetArgObject(0, handle);
    const int result = m_context->Execute();
    // An exception fails the test with its text, and the caller still gets false.
    if (result == asEXECUTION_EXCEPTION) ADD_FAILURE() << "exception: " << m_context->GetExceptionString();
    return result == asEXECUTION_FINISHED;
}

// The odd fallback number makes a failed call stand out from a real result such as 0.
float ScriptFixture::CallFloat(const char* declaration) { return Call(declaration) ? m_context->GetReturnFloat() : -12345.0f; }

uint32_t ScriptFixture::CallUInt(const char* declaration) { return Call(declaration) ? m_context->GetReturnDWord() : 12345u; }

std::string ScriptFixture::CallText(const char* declaration)
{
    if (!Call(declaration)) return "<failed>";
    // The context owns the returned string, so it is copied out here. The declaration must be of a
    // function that returns a string by value.
    return *static_cast<std::string*>(m_context->GetReturnObject());
}
