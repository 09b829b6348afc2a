#pragma once
// The script editor's window tests: a script engine with the script API held for the test, and a shown frame
// for the pane under test. Both go at the end of the test.
#include "EditorTestSupport.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

struct ScriptWindowTest : testing::Test
{
    tesAngelScriptEngine* engine = nullptr;
    wxFrame* frame = nullptr;

    void SetUp() override
    {
        InstallScriptApi();
        engine = new tesAngelScriptEngine();
        hcScriptEngineHolder::Get()->SetEngine(engine);
        frame = new wxFrame(nullptr, wxID_ANY, "Scripts", wxDefaultPosition, wxSize(900, 600));
    }
    void TearDown() override
    {
        delete frame;
        editortest::YieldOnce();
        hcScriptEngineHolder::Destroy();
    }
    void ShowFrame()
    {
        frame->Show();
        editortest::YieldOnce();
    }
};
