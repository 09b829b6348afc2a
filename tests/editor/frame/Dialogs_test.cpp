/*
 * Opens four small windows of the editor and checks the state each is left in, answering their
 * message boxes through the toolkit's modal hooks instead of a user. The properties tests load a
 * project through EditorFixture first, since the pane fills its fields from it and Apply validates
 * the fields before it writes them back. The preview tests need only a staged folder and a plain
 * frame. Every event is made by hand and processed at once, so results can be read on the next
 * line without running the event loop.
 */
#include "EditorFixture.h"

#include "editor/frame/AboutWindow.h"
#include "editor/frame/ImageWindow.h"
#include "editor/frame/ProgressDialog.h"
#include "editor/frame/ProjectPane.h"
#include "story/model/tesProjectManager.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>

namespace {

// Answers a message box with OK after comparing its whole text, so a refusal with the wrong reason
// fails as clearly as a missing box.
class ExpectMessage : public wxExpectModal<wxMessageDialog>
{
public:
    explicit ExpectMessage(std::string text) : wxExpectModal<wxMessageDialog>(wxID_OK), m_text(std::move(text)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text);
        return wxID_OK;
    }

private:
    std::string m_text;
};

TEST(ProgressDialogTest, GaugeKeepsToItsRange)
{
    // An update with no dialog open must be harmless; -1 is the position reported when there is
    // nothing to show.
    UpdateProgressDialog(0.5f, "nothing shown");
    EXPECT_EQ(GetProgressDialogPosition(), -1);
    ShowProgressDialog(nullptr, "Export", "Starting");
    EXPECT_TRUE(wxIsBusy());
    // The fraction is clamped to 0..1 and then cut, not rounded: 0.257 gives 25, where rounding
    // would give 26. NaN counts as 0.
    for (auto [fraction, position] : {std::pair{0.5f, 50}, {-1.0f, 0}, {250.0f, 100}, {100.0f, 100}, {1.0f, 100},
                                      {std::numeric_limits<float>::quiet_NaN(), 0}, {0.257f, 25}}) {
        UpdateProgressDialog(fraction, "");
        EXPECT_EQ(GetProgressDialogPosition(), position) << fraction;
    }
    // Showing again while shown must not nest: the toolkit counts busy cursors, so the one hide
    // below has to leave the count at zero.
    ShowProgressDialog(nullptr, "Export", "Again");
    EXPECT_TRUE(IsProgressDialogShown());
    HideProgressDialog();
    EXPECT_FALSE(IsProgressDialogShown());
    EXPECT_FALSE(wxIsBusy());
    HideProgressDialog();
}

using NovelPropertiesTest = EditorFixture;

TEST_F(NovelPropertiesTest, PresetsFillTheCustomSize)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    ProjectPane pane(top, wxID_ANY);
    EXPECT_EQ(pane.GetTitleField()->GetValue(), "Blue Harbour");
    EXPECT_EQ(pane.GetWidthField()->GetValue(), "320");
    // Selecting an entry from code sends no event, so the choice a user would make is built by
    // hand.
    wxCommandEvent choose(wxEVT_COMBOBOX, pane.GetCanvasPresets()->GetId());
    choose.SetEventObject(pane.GetCanvasPresets());
    choose.SetInt(2);
    pane.GetCanvasPresets()->ProcessWindowEvent(choose);
    EXPECT_EQ(pane.GetWidthField()->GetValue(), "800");
    EXPECT_EQ(pane.GetHeightField()->GetValue(), "600");
    // Entry 0 leaves the fields as they are: the width stays 800 instead of going back to the
    // project's 320.
    choose.SetInt(0);
    pane.GetCanvasPresets()->ProcessWindowEvent(choose);
    EXPECT_EQ(pane.GetWidthField()->GetValue(), "800");
}

TEST_F(NovelPropertiesTest, RefusedSizesWriteNothing)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    ProjectPane pane(top, wxID_ANY);
    // Only the title is valid here. If Apply wrote fields before checking the sizes, the new title
    // would reach the project and the name check at the end would fail.
    pane.GetTitleField()->ChangeValue("Changed");
    struct Case
    {
        const char* width;
        const char* height;
        const char* message;
    };
    // The limit is inclusive, so 4097 is the first size refused. The eleven-digit height does not
    // fit 32 bits and must be reported as too large, not wrap to some smaller number; an empty
    // field counts as zero.
    const Case cases[] = {
        {"0", "240", "Canvas width must be a non-zero value"},
        {"-5", "240", "Canvas width must be a non-zero value"},
        {"320", "", "Canvas height must be a non-zero value"},
        {"4097", "240", "Canvas width and height must not exceed 4096"},
        {"320", "99999999999", "Canvas width and height must not exceed 4096"},
    };
    for (const Case& c : cases) {
        pane.GetWidthField()->ChangeValue(c.width);
        pane.GetHeightField()->ChangeValue(c.height);
        wxTEST_DIALOG(EXPECT_FALSE(pane.Apply()), ExpectMessage(c.message));
    }
    EXPECT_EQ(tesProjectManager::Get()->GetName(), "Blue Harbour");
    EXPECT_FALSE(App().IsModified());
}

TEST_F(NovelPropertiesTest, ApplyWritesTheHeaderAndMarksTheProjectModified)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    {
        // Each pane lives in its own block, so the next one is built from what the previous Apply
        // left in the project.
        ProjectPane unchanged(top, wxID_ANY);
        unchanged.GetAuthorField()->ChangeValue("");
        ASSERT_TRUE(unchanged.Apply());
    }
    // The author and genre were absent: writing them empty is a change.
    EXPECT_TRUE(App().IsModified());
    // With the flag cleared, a second Apply of the same values shows that the fields are compared
    // with the stored ones before anything is marked.
    App().SetModified(false);
    {
        ProjectPane same(top, wxID_ANY);
        ASSERT_TRUE(same.Apply());
    }
    EXPECT_FALSE(App().IsModified());
    ProjectPane pane(top, wxID_ANY);
    // The title goes in as UTF-8 and must come out as the same bytes. For "4096px" the leading
    // digits are taken and the rest dropped, giving exactly the largest allowed size.
    pane.GetTitleField()->ChangeValue(wxString::FromUTF8("Caf\xC3\xA9"));
    pane.GetWidthField()->ChangeValue("4096px");
    ASSERT_TRUE(pane.Apply());
    EXPECT_EQ(tesProjectManager::Get()->GetName(), "Caf\xC3\xA9");
    EXPECT_EQ(tesProjectManager::Get()->GetCanvasSize().x, 4096);
    EXPECT_TRUE(App().IsModified());
}

TEST(AboutWindowTest, ShowsItsLogo)
{
    AboutWindow about(nullptr, wxID_ANY);
    ASSERT_TRUE(about.GetLogo().IsOk());
    EXPECT_EQ(about.GetLogo().GetWidth(), 64);
}

struct ImageWindowTest : testing::Test
{
    editortest::StagedRoot root;
    // The frame owns the preview as its child, so destroying the frame in TearDown ends both.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    ImageWindow* preview = new ImageWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(64, 64));
    void TearDown() override { frame->Destroy(); }
    wxSize Shown() const { return preview->GetBitmap() ? preview->GetBitmap()->GetSize() : wxSize(); }
    void SaveImage(const std::string& name, int w, int h, wxBitmapType type)
    {
        wxImage image(w, h);
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(root.Path(name)), type));
    }
};

TEST_F(ImageWindowTest, PicturesAreScaledToFitKeepingTheirProportions)
{
    struct Case
    {
        int w, h, maxW, maxH, shownW, shownH;
    };
    // The tighter side sets the scale: 400x380 in 128x96 is bound by its height, so the width is
    // 400 * 96 / 380 = 101. Smaller pictures are not enlarged, and a side that would shrink to
    // nothing, as in 100000x1, stays at 1 pixel.
    const Case cases[] = {
        {256, 128, 64, 64, 64, 32}, {128, 256, 64, 64, 32, 64},  {50, 40, 64, 64, 50, 40},
        {100, 100, 64, 64, 64, 64}, {400, 100, 128, 96, 128, 32}, {400, 380, 128, 96, 101, 96},
        {100, 120, 64, 128, 100, 120}, {100000, 1, 64, 64, 64, 1}, {1, 100000, 64, 64, 1, 64},
    };
    for (const Case& c : cases) {
        preview->maxWidth = c.maxW;
        preview->maxHeight = c.maxH;
        preview->SetImage(new wxImage(c.w, c.h));
        EXPECT_EQ(Shown(), wxSize(c.shownW, c.shownH)) << c.w << "x" << c.h;
    }
}

TEST_F(ImageWindowTest, SmallPictureIsDrawnCentred)
{
    // The free space is halved on each axis: (64 - 50) / 2 = 7 and (64 - 40) / 2 = 12.
    preview->SetImage(new wxImage(50, 40));
    EXPECT_EQ(preview->PicturePosition(wxSize(64, 64)), wxPoint(7, 12));
}

TEST_F(ImageWindowTest, FilesLoadByTheirExtensionAndFailuresSayFalse)
{
    SaveImage("a.png", 256, 128, wxBITMAP_TYPE_PNG);
    SaveImage("b.jpg", 20, 10, wxBITMAP_TYPE_JPEG);
    SaveImage("c.bmp", 20, 10, wxBITMAP_TYPE_BMP);
    EXPECT_TRUE(preview->LoadImage(wxString::FromUTF8(root.Path("a.png"))));
    EXPECT_EQ(Shown(), wxSize(64, 32));
    EXPECT_TRUE(preview->LoadImage(wxString::FromUTF8(root.Path("b.jpg"))));
    EXPECT_TRUE(preview->LoadImage(wxString::FromUTF8(root.Path("c.bmp"))));
    // The copy holds the bytes that loaded a moment ago, so its refusal can only come from the
    // upper-case extension.
    std::filesystem::copy_file(root.Path("b.jpg"), root.Path("d.JPG"));
    EXPECT_FALSE(preview->LoadImage(wxString::FromUTF8(root.Path("d.JPG"))));
    EXPECT_FALSE(preview->LoadImage(wxString::FromUTF8(root.Path("missing.png"))));
    // A placeholder whose bytes are cut off, and one that is no picture at all.
    const std::string jpeg = root.Read("b.jpg");
    root.Write("cut.jpg", jpeg.substr(0, 40));
    root.Write("junk.png", "not a picture");
    EXPECT_FALSE(preview->LoadImage(wxString::FromUTF8(root.Path("cut.jpg"))));
    EXPECT_FALSE(preview->LoadImage(wxString::FromUTF8(root.Path("junk.png"))));
    // A failed load also clears the preview: the bitmap shown earlier is gone, not kept.
    EXPECT_EQ(preview->GetBitmap(), nullptr);
    EXPECT_FALSE(preview->LoadIcon(wxString::FromUTF8(root.Path("junk.png"))));
    root.Write("junk.ico", "not an icon");
    EXPECT_FALSE(preview->LoadIcon(wxString::FromUTF8(root.Path("junk.ico"))));
}

TEST_F(ImageWindowTest, PictureDeclaringAHugeSideIsRefusedBeforeDecoding)
{
    SaveImage("big.png", 40, 20, wxBITMAP_TYPE_PNG);
    // PNG stores the width with its highest byte first: 1 * 65536 + 0x86 * 256 + 0xA0 = 100000.
    // The height stays 20.
    std::string png = root.Read("big.png");
    // The header's width (bytes 16-19 of the IHDR) says 100000.
    png[16] = 0, png[17] = 1, png[18] = char(0x86), png[19] = char(0xA0);
    root.Write("big.png", png);
    EXPECT_FALSE(preview->LoadImage(wxString::FromUTF8(root.Path("big.png"))));
}

TEST_F(ImageWindowTest, ClickIsSentToTheParent)
{
    int clicks = 0;
    // The handler sits on the frame, not on the preview, so it only runs if the click's event
    // travels up to the parent.
    frame->Bind(wxEVT_IMAGE_WINDOW_CLICKED, [&](wxCommandEvent& e) {
        ++clicks;
        EXPECT_EQ(e.GetEventObject(), preview);
    });
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(preview);
    preview->ProcessWindowEvent(down);
    EXPECT_EQ(clicks, 1);
}

} // namespace
