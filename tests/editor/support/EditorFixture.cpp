/*
 * Runs a whole editor inside a temporary root folder, one per test. Starting writes or copies the
 * project there, makes the root the working folder and waits until the scene view is on screen;
 * TearDown undoes this in reverse. The free functions turn the story or a saved file into text
 * that tests can compare.
 */
#include "EditorFixture.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/GameWindow.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "support/TestPaths.h"

#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

TopWindow* EditorFixture::Start(const std::string& project, const std::string& argument)
{
    // Remembered before the folder changes, so TearDown can go back.
    startedIn = wxFileName::GetCwd().utf8_string();
    if (!project.empty()) root.Write("Projects/Test.tes", project);
    EditorStart start;
    start.workingFolder = root.folder;
    start.programPath = root.Path("tessivo");
    // Without a project there is no file to open, so the argument is dropped.
    start.argument = project.empty() ? "" : argument;
    if (chdir(root.folder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << root.folder;
    top = StartEditor(start);
    if (top != nullptr) editortest::YieldUntil([this] { return top->GetSceneView()->IsShownOnScreen(); });
    return top;
}

TopWindow* EditorFixture::StartSample()
{
    namespace fs = std::filesystem;
    fs::copy(TESSIVO_ROOT_DIR "/Assets", root.Path("Assets"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream sample(TESSIVO_ROOT_DIR "/Projects/Sample/Sample.tes", std::ios::binary);
    if (!sample.good()) {
        ADD_FAILURE() << "the sample novel is staged by the build";
        return nullptr;
    }
    root.Write("Projects/Sample/Sample.tes", std::string(std::istreambuf_iterator<char>(sample), {}));
    startedIn = wxFileName::GetCwd().utf8_string();
    if (chdir(root.folder.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << root.folder;
        return nullptr;
    }
    top = StartEditor({root.folder, root.Path("tessivo"), root.Path("Projects/Sample/Sample.tes")});
    // Unlike Start, a window that never shows counts as a failed start.
    if (top == nullptr || !editortest::YieldUntil([this] { return top->GetSceneView()->IsShownOnScreen(); }))
        return nullptr;
    return top;
}

void EditorFixture::Close()
{
    // A test may close the editor itself; the call from TearDown then does nothing.
    if (top == nullptr) return;
    delete top;
    top = nullptr;
    // Lets events still queued by the closing window run before the test goes on.
    editortest::YieldOnce();
}

void EditorFixture::TearDown()
{
    // The window goes first, while the settings and root folder it uses are still in place.
    Close();
    DropEditorSettings();
    SetRootFolder("");
    if (!startedIn.empty() && chdir(startedIn.c_str()) != 0) ADD_FAILURE() << "cannot return to " << startedIn;
}

std::vector<uint32_t> EditorFixture::ReadView(int& width, int& height)
{
    EditorApp& app = App();
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    const hcPoint size = app.GetViewportSize();
    width = size.x;
    height = size.y;
    std::vector<uint32_t> pixels;
    // An empty result means no device or a failed draw; width and height are set all the same.
    if (device == nullptr || !app.DrawWithoutPresenting()) return pixels;
    const gfx::Image image = device->ReadPixels(gfx::Rect{0, 0, width, height});
    pixels.reserve(size_t(width) * height);
    // Row by row from the top, so pixel (x, y) is at y * width + x.
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) pixels.push_back(image.PixelArgb(x, y));
    return pixels;
}

std::string StoryXml(EditorApp& app)
{
    hcXML xml("Story");
    app.GetStoryManager().Write(&xml);
    return xml.ToString();
}

std::string RootAttribute(const std::string& path, const std::string& name)
{
    hcXML xml;
    // The bracketed texts tell a file that did not load from an attribute that is not there.
    if (!xml.Load(path)) return "(unreadable)";
    return xml.GetString(name, "(absent)");
}
