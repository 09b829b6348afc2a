/*
 * Starts the whole editor through EditorFixture and checks what a start leaves behind: window
 * title, root folder, project path, settings file and the pixels of the scene view. The drawing is
 * checked once through ReadView and once from the real screen. Further tests start with a failing
 * device, a relative path or an unreadable project, or close during play, and wxWidgets' modal
 * hooks answer the message boxes that failures bring. App is used only after a start that
 * succeeded.
 */
#include "EditorFixture.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/CanvasHost.h"
#include "editor/frame/GameWindow.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Device.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <filesystem>

namespace {

constexpr uint32_t kGrey = 0xFF787878u;
// Opaque alpha in front of the 0x2040C0 that the tests hand to ColourPageProject; the two must be
// changed together.
constexpr uint32_t kCanvas = 0xFF2040C0u;

// Answers the "Error" message box and remembers its text.
class ExpectErrorMessage : public wxExpectModal<wxMessageDialog>
{
public:
    // OnInvoked is const, so the text leaves through this pointer. The string belongs to the
    // caller and must outlive the dialog.
    explicit ExpectErrorMessage(std::string* text) : wxExpectModal<wxMessageDialog>(wxID_OK), m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *m_text = dialog->GetMessage().utf8_string();
        // This check is not fatal, so a wrong title fails the test but the dialog is still
        // answered.
        EXPECT_EQ(dialog->GetTitle(), "Error");
        return wxID_OK;
    }

private:
    std::string* m_text;
};

using StartupTest = EditorFixture;

TEST_F(StartupTest, OpensTheProjectAndDrawsTheCanvasInGreyInTheSceneView)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EXPECT_EQ(top->GetTitle().utf8_string(), "Tessivo - Blue Harbour");
    EXPECT_EQ(GetRootFolder(), root.folder);
    EXPECT_EQ(App().GetProjectPath(), root.Path("Projects/Test.tes"));
    EXPECT_FALSE(App().IsModified());
    EXPECT_TRUE(EditorConfig::Get()->GetBool("DisableOnlineSplashScreen"));

    int w = 0, h = 0;
    // A pixel is found at y * w + x. In a view of 500 x 400 the centre is 200 * 500 + 250, and the
    // canvas covers x from 90 to 409: 150 to the left is x 100, just inside, and 170 to the left
    // is x 80, just outside.
    const std::vector<uint32_t> pixels = ReadView(w, h);
    ASSERT_EQ(pixels.size(), size_t(w) * h);
    // A view no larger than the canvas would have no grey border to check.
    ASSERT_GT(w, 320);
    ASSERT_GT(h, 240);
    EXPECT_EQ(pixels[0], kGrey);
    EXPECT_EQ(pixels[size_t(w) - 1], kGrey);
    EXPECT_EQ(pixels[size_t(h - 1) * w], kGrey);
    EXPECT_EQ(pixels[size_t(h / 2) * w + w / 2], kCanvas);
    // The canvas is 320 x 240 at zoom 1, centred: a little inside its edges is canvas, a little outside grey.
    EXPECT_EQ(pixels[size_t(h / 2) * w + w / 2 - 150], kCanvas);
    EXPECT_EQ(pixels[size_t(h / 2) * w + w / 2 - 170], kGrey);
    EXPECT_EQ(pixels[size_t(h / 2 + 110) * w + w / 2], kCanvas);
    EXPECT_EQ(pixels[size_t(h / 2 + 130) * w + w / 2], kGrey);
}

TEST_F(StartupTest, ScreenshotShowsTheEngineDrawingInTheWindow)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    GameWindow* view = top->GetSceneView();
    // A presented frame, then the screen read back where the view is. Test programs share one virtual screen,
    // so another program's window may lie over this one for a moment: the window is raised and read again.
    uint32_t corner = 0, centre = 0;
    editortest::YieldUntil([&] {
        top->Raise();
        // If the host cannot be made current, this round counts as a miss and the wait tries
        // again.
        if (!view->GetHost()->MakeCurrent()) return false;
        App().DrawFrame();
        editortest::YieldOnce();
        const wxRect area = view->GetScreenRect();
        wxBitmap shot(area.width, area.height, 24);
        {
            // The block ends both DCs before the conversion, which releases the bitmap from the
            // memory DC.
            wxScreenDC screen;
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        }
        const wxImage image = shot.ConvertToImage();
        auto at = [&](int x, int y) {
            // Packs the channels in the layout of the constants: 32, 64 and 192 become 0xFF2040C0,
            // which is kCanvas.
            return uint32_t(0xFF000000u | image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y));
        };
        corner = at(2, 2);
        centre = at(area.width / 2, area.height / 2);
        return corner == kGrey && centre == kCanvas;
    }, 20000);
    // The result of the wait is dropped; comparing again reports the last colours read if time ran
    // out.
    EXPECT_EQ(corner, kGrey);
    EXPECT_EQ(centre, kCanvas);
}

TEST_F(StartupTest, WithoutADeviceTheAuthorIsToldAndTheSettingsStayAsTheyWere)
{
    const std::string settings = root.Read("Config/Editor.config.xml");
    // Has to come before Start, since the device is created during it.
    gfx::Device::InjectCreateDeviceFailure(1);
    std::string message;
    wxTEST_DIALOG(EXPECT_EQ(Start(editortest::ColourPageProject(0x2040C0)), nullptr),
                  ExpectErrorMessage(&message));
    const std::string tail = "\n\n Read Editor.log.txt for further details.";
    // Guards the unsigned subtraction below: with a message shorter than the tail it would wrap
    // around and substr would throw.
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_EQ(message.substr(0, message.size() - tail.size()), "Failed to create Direct3D device.");
    EXPECT_EQ(root.Read("Config/Editor.config.xml"), settings);
    EXPECT_EQ(EditorApp::Get(), nullptr);
}

TEST_F(StartupTest, RelativeProjectPathNamesTheFileInTheFolderStartedIn)
{
    editortest::StagedRoot elsewhere("Novels");
    std::filesystem::remove_all(elsewhere.Path("Assets"));
    elsewhere.Write("story.tes", editortest::ColourPageProject(0x2040C0));
    // A decoy with the same name in the root: resolving the relative path there would find a file
    // that is no project.
    root.Write("story.tes", "not this one");
    root.Write("tessivo", "");
    // Taken before chdir, because afterwards the working directory is the other folder.
    startedIn = wxFileName::GetCwd().utf8_string();
    ASSERT_EQ(chdir(elsewhere.folder.c_str()), 0);
    top = StartEditor({elsewhere.folder, root.Path("tessivo"), "story.tes"});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(GetRootFolder(), root.folder);
    // The start moves the working directory to the root, so the relative name has to be resolved
    // before that. The slash is added because the root folder ends in one and GetCwd does not.
    EXPECT_EQ(wxFileName::GetCwd().utf8_string() + "/", root.folder);
    EXPECT_EQ(App().GetProjectPath(), elsewhere.Path("story.tes"));
    EXPECT_EQ(top->GetTitle().utf8_string(), "Tessivo - Blue Harbour");
}

TEST_F(StartupTest, ClosingDuringPlayStopsPlayBeforeTheEngineGoes)
{
    // The endless wait keeps play running, so Close really meets a story in progress.
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, "<Action type=\"wait\" infinite=\"true\"/>\n")), nullptr);
    ASSERT_TRUE(App().PlayFromStart());
    App().IdleFrame();
    ASSERT_TRUE(App().IsPlaying());
    Close();
    EXPECT_EQ(EditorApp::Get(), nullptr);
}

TEST_F(StartupTest, ProjectThatCannotBeReadIsReportedAndTheEditorStarts)
{
    // An unreadable project costs a message but not the start: there is still a window, with an
    // empty project path.
    wxTEST_DIALOG(ASSERT_NE(Start("not a project"), nullptr), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(App().GetProjectPath(), "");
}

} // namespace
