#pragma once
// The editor started on a small project of layers and objects, with the layers pane of its "Scene" page at
// hand; torn down completely after each test.
#include "AnswerMessage.h"
#include "EditorTestSupport.h"
#include "editor/app/EditorApp.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/TopWindow.h"
#include "editor/panes/layers/LayersPane.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>
#include <vector>

// Two layers: A holding a1, a2 and a3, and B holding b1.
inline const char* const kTwoLayers =
    "<Layer name=\"A\" uid=\"1\"><Image name=\"a1\" size=\"10,10\"/><Image name=\"a2\" size=\"10,10\"/>"
    "<Image name=\"a3\" size=\"10,10\"/></Layer>"
    "<Layer name=\"B\" uid=\"2\"><Image name=\"b1\" size=\"10,10\"/></Layer>";

// The description of the step Undo would take back, or "" when there is none.
inline std::string UndoName()
{
    tesUndo* step = UndoStack::Get()->PeekUndo();
    return step != nullptr ? step->GetDescription() : "";
}

class tesObject;
class tesScene;
class tesSceneLayer;

struct LayersTest : testing::Test
{
    editortest::StagedRoot root;
    TopWindow* top = nullptr;
    LayersPane* pane = nullptr;
    std::string startedIn;

    // Writes the project (canvas 800 x 600; the page's scene and any global layers given as markup), starts the
    // editor on it and finds the pane.
    void Start(const std::string& scene, const std::string& globals = "");
    void StartProject(const std::string& project);
    void TearDown() override;
    EditorApp& App() { return top->GetApp(); }
    tesScene* Scene();
    tesSceneLayer* Layer(const std::string& name);
    tesObject* Object(const std::string& name);
    // The names of a layer's objects in order.
    std::vector<std::string> Names(const std::string& layer);
    // Selects the objects in the scene view (the list follows).
    void SelectObjects(const std::vector<std::string>& names);
    void SendKey(int key, bool ctrl);
};

