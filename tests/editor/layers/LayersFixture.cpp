/*
 * Starts the real editor on a small project and hands a test its window, layers pane and scene.
 * Start wraps the given layer markup in a whole project and passes it to StartProject, which
 * writes it under the staged root, changes into that folder, starts the editor and fills top and
 * pane. The lookups below ask for the current scene on each call, so they need a started editor
 * and follow a page change. TearDown deletes the window before it drops the settings, the root
 * folder and the working directory.
 */
#include "LayersFixture.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/GameWindow.h"
#include "editor/panes/layers/wxLayerListBox.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"

#include <wx/filename.h>

#include <unistd.h>

namespace {

// Depth-first search through the window tree; the first match wins, and null means the window
// holds no layers pane.
LayersPane* FindPane(wxWindow* window)
{
    if (auto* pane = dynamic_cast<LayersPane*>(window)) return pane;
    for (wxWindow* child : window->GetChildren())
        if (LayersPane* pane = FindPane(child)) return pane;
    return nullptr;
}

} // namespace

void LayersTest::Start(const std::string& scene, const std::string& globals)
{
    // With globals the second page imports "hud", so the globals passed in need a layer of that
    // name. Without them it gets a layer of its own.
    const std::string project =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Layers\" uid=\"77\">\n"
        "<Settings canvas-size=\"800,600\"/>\n<Story>\n" +
        (globals.empty() ? std::string() : "<Global>" + globals + "</Global>\n") +
        "<Chapter name=\"One\"><Page name=\"First\" uid=\"10\"><Scene>" + scene +
        "</Scene></Page><Page name=\"Second\" uid=\"12\"><Scene>" +
        (globals.empty() ? std::string("<Layer name=\"Other\" uid=\"50\"/>") : "<Layer name=\"hud\" import=\"true\"/>") +
        "</Scene></Page></Chapter>\n</Story>\n</Project>\n";
    StartProject(project);
}

void LayersTest::StartProject(const std::string& project)
{
    root.Write("Projects/Test.tes", project);
    // Kept before the chdir below, so that TearDown can return there.
    startedIn = wxFileName::GetCwd().utf8_string();
    EditorStart start;
    start.workingFolder = root.folder;
    start.programPath = root.Path("tessivo");
    start.argument = "Projects/Test.tes";
    ASSERT_EQ(chdir(root.folder.c_str()), 0);
    top = StartEditor(start);
    ASSERT_NE(top, nullptr);
    editortest::YieldUntil([this] { return top->GetSceneView()->IsShownOnScreen(); });
    pane = FindPane(top);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(Scene(), nullptr);
    pane->RefreshLayers();
}

void LayersTest::TearDown()
{
    if (top != nullptr) {
        delete top;
        top = nullptr;
        editortest::YieldOnce();
    }
    DropEditorSettings();
    SetRootFolder("");
    if (!startedIn.empty() && chdir(startedIn.c_str()) != 0) ADD_FAILURE() << "cannot return to " << startedIn;
}

tesScene* LayersTest::Scene() { return App().GetStoryManager().GetCurrentScene(); }

tesSceneLayer* LayersTest::Layer(const std::string& name) { return Scene()->FindLayer(name); }

tesObject* LayersTest::Object(const std::string& name) { return Scene()->FindObject(name); }

std::vector<std::string> LayersTest::Names(const std::string& layer)
{
    std::vector<std::string> names;
    if (tesSceneLayer* l = Layer(layer))
        for (tesObject* object : l->GetObjects()) names.push_back(object->GetName());
    return names;
}

void LayersTest::SelectObjects(const std::vector<std::string>& names)
{
    tesSceneManipulator* manipulator = App().GetSceneManipulator();
    manipulator->ClearSelection(false);
    // Just the last name passes true: for {"a1", "a3"} the flags are false for the clearing, false
    // for a1 and true for a3.
    for (size_t i = 0; i < names.size(); ++i) manipulator->AddToSelection(Object(names[i]), i + 1 == names.size());
}

void LayersTest::SendKey(int key, bool ctrl)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.m_controlDown = ctrl;
    event.SetEventObject(pane->GetList());
    pane->GetList()->ProcessWindowEvent(event);
}
