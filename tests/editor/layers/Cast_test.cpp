// The cast manager pane and the cast member dialog in a running editor: the sample novel's actors edited,
// created, given a gender and removed, with the project marked modified; names that cannot serve as ids.
#include "EditorFixture.h"
#include "ExpectCast.h"

#include "editor/frame/GameWindow.h"
#include "editor/frame/ImageWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/panes/cast/CastMemberDialog.h"
#include "editor/panes/cast/CastWindow.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcXML.h"
#include "platform/gfx/Image.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesProjectManager.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives the cast pane and its dialog inside a running editor and checks the outcome in the cast
// manager, the list's labels and the project's modified flag. Tests start a project first, since
// the helpers reach through the main frame, and then send toolbar or menu events or call the list
// directly. Those calls block on the dialog they open, so they are wrapped in wxTEST_DIALOG, where
// ExpectCast answers the member dialog and AnswerMessage the message boxes, in the order they
// appear. The preview and the swatch are also tested without showing a dialog.
struct CastTest : EditorFixture
{
    // The cast is not checked at run time, so it relies on this slot holding the cast pane.
    CastWindow* Window() { return static_cast<CastWindow*>(top->GetMainFrame()->GetPane(MainFrame::kSlotCast)); }
    wxCastListBox* List() { return Window()->GetList(); }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (size_t i = 0; i < List()->GetRows().size(); ++i) labels.push_back(List()->RowLabel(i).utf8_string());
        return labels;
    }
    void Tool(int id)
    {
        // Sent to the toolbar, from where a command event travels up through the parent windows
        // until one handles it. The call is synchronous, so a dialog the tool opens is answered
        // before Tool returns.
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(Window()->GetToolBar());
        Window()->GetToolBar()->ProcessWindowEvent(event);
    }
    void Menu(int id)
    {
        // Stands for a pick from the context menu without popping one up; the command acts on the
        // list's current selection.
        wxCommandEvent event(wxEVT_MENU, id);
        List()->ProcessWindowEvent(event);
    }
    tesCastManager& Cast() { return App().GetStoryManager().GetCastManager(); }
};

TEST_F(CastTest, SampleActorsAreEditedGivenAGenderAndRemoved)
{
    ASSERT_NE(StartSample(), nullptr);
    // An ASSERT that fails inside StartSample leaves only that function, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Mira (mira)", "Tomas (tomas)"}));
    ASSERT_FALSE(App().IsModified());

    // Mira renamed and recoloured: the row shows the new name with the id kept; the preview shows her.
    List()->SetSelection(0);
    // Set inside the dialog's function and checked outside it, so the test also fails if that
    // function never ran.
    bool previewDrawn = false;
    wxTEST_DIALOG(List()->EditSelected(), ExpectCast([&](CastMemberDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Edit actor");
                      EXPECT_EQ(dialog->GetGenderChoice()->GetSelection(), 1);
                      EXPECT_TRUE(dialog->GetGenderChoice()->IsEnabled());
                      previewDrawn = dialog->GetPreview() != nullptr && dialog->GetPreview()->GetBitmap() != nullptr;
                      dialog->ApplyColour(wxColour(10, 20, 30));
                      // The outer spaces are trimmed and the inner one is kept, giving "Mira
                      // Vale".
                      return TypeNameAndOk(dialog, "  Mira Vale ");
                  }));
    EXPECT_TRUE(previewDrawn);
    tesCastMember* mira = Cast().FindMember("mira");
    ASSERT_NE(mira, nullptr);
    EXPECT_EQ(mira->m_name, "Mira Vale");
    // Colours are stored as floats, so 30 / 255 may come back slightly below 30; adding 0.5 rounds
    // it where plain truncation could give 29.
    EXPECT_EQ(int(mira->m_color.b * 255 + 0.5f), 30);
    EXPECT_FLOAT_EQ(mira->m_color.a, 1.0f) << "alpha survives a colour change";
    EXPECT_EQ(Labels()[0], "Mira Vale (mira)");
    EXPECT_TRUE(App().IsModified());

    // Tomas changed in the dialog and cancelled: name, gender and colour as before.
    App().SetModified(false);
    List()->SetSelection(1);
    // The pointer is used until Tomas is removed further down; from then on the test asks for him
    // by id only.
    tesCastMember* tomas = Cast().FindMember("tomas");
    const hcColor tomasColour = tomas->m_color;
    wxTEST_DIALOG(List()->EditSelected(), ExpectCast([&](CastMemberDialog* dialog) {
                      dialog->GetGenderChoice()->SetSelection(2);
                      // Setting the selection in code sends no event, so the dialog learns of the
                      // new gender through this one.
                      wxCommandEvent chosen(wxEVT_COMBOBOX, dialog->GetGenderChoice()->GetId());
                      chosen.SetInt(2);
                      dialog->GetGenderChoice()->ProcessWindowEvent(chosen);
                      EXPECT_EQ(tomas->m_gender, 2) << "the dialog changes the gender at once";
                      dialog->ApplyColour(wxColour(255, 0, 0));
                      dialog->GetNameField()->ChangeValue("Thomas");
                      return wxID_CANCEL;
                  }));
    // Cancel has real work to do here: the gender had already been changed in the actor itself and
    // must be put back to 0.
    EXPECT_EQ(tomas->m_name, "Tomas");
    EXPECT_EQ(tomas->m_gender, 0);
    EXPECT_EQ(tomas->m_color, tomasColour);
    EXPECT_FALSE(App().IsModified());

    // The icon column of an actor with an appearance offers the genders; elsewhere edit and remove.
    std::unique_ptr<wxMenu> genders(List()->MakeContextMenu(wxPoint(5, wxCastListBox::kRowHeight + 5)));
    ASSERT_NE(genders, nullptr);
    EXPECT_TRUE(genders->IsChecked(wxCastListBox::kNeutral));
    EXPECT_EQ(genders->FindItem(wxCastListBox::kEdit), nullptr);
    // An x of 60 is beyond the icon column and a y of 5 is in the first row, so this is Mira's
    // edit and remove menu.
    std::unique_ptr<wxMenu> rowMenu(List()->MakeContextMenu(wxPoint(60, 5)));
    ASSERT_NE(rowMenu, nullptr);
    EXPECT_EQ(List()->GetSelection(), 0) << "the clicked row becomes the selection";
    EXPECT_NE(rowMenu->FindItem(wxCastListBox::kRemove), nullptr);
    EXPECT_EQ(List()->MakeContextMenu(wxPoint(60, 5 * wxCastListBox::kRowHeight)), nullptr) << "below the last row";

    // The context menu above moved the selection to Mira, so Tomas has to be selected again before
    // the command is sent.
    List()->SetSelection(1);
    Menu(wxCastListBox::kFemale);
    EXPECT_EQ(tomas->m_gender, 2);
    EXPECT_TRUE(App().IsModified());

    // Remove: No keeps Tomas, Yes removes him and the list rebuilds without selection.
    std::string question;
    wxTEST_DIALOG(Tool(CastWindow::kRemoveActor), AnswerMessage(wxID_NO, &question));
    EXPECT_EQ(question, "Remove Tomas?");
    EXPECT_NE(Cast().FindMember("tomas"), nullptr);
    // The gender change had already marked the project; clearing the flag makes the last check
    // depend on the removal alone.
    App().SetModified(false);
    wxTEST_DIALOG(Menu(wxCastListBox::kRemove), AnswerMessage(wxID_YES));
    EXPECT_EQ(Cast().FindMember("tomas"), nullptr);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Mira Vale (mira)"}));
    EXPECT_EQ(List()->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(App().IsModified());
}

TEST_F(CastTest, NewActorsGetUniqueIdsAndNamesThatCanServeAsIds)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204080)), nullptr);
    // Runs the whole path from the toolbar button to OK, checking each time that the dialog starts
    // with the default name and, for lack of an appearance, without a gender choice or a preview.
    const auto create = [this](const std::string& name) {
        wxTEST_DIALOG(Tool(CastWindow::kNewActor), ExpectCast([&](CastMemberDialog* dialog) {
                          EXPECT_EQ(dialog->GetTitle(), "Create new actor");
                          EXPECT_EQ(dialog->GetNameField()->GetValue(), "New actor");
                          EXPECT_FALSE(dialog->GetGenderChoice()->IsEnabled()) << "no appearance, no gender";
                          EXPECT_EQ(dialog->GetPreview(), nullptr);
                          return TypeNameAndOk(dialog, name);
                      }));
    };
    create("Bob");
    EXPECT_TRUE(App().IsModified());
    create("Bob");
    // The id is taken from the name, and a second "Bob" gets a numbered suffix to stay unique.
    EXPECT_EQ(Cast().GetMemberIds(), (std::vector<std::string>{"Bob", "Bob#1"}));
    // A row shows the id in brackets only where it differs from the name, so the first "Bob"
    // stands alone.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Bob", "Bob (Bob#1)"}));

    // 150 two-byte letters: the id is cut on a letter boundary, the row shows it, and Remove finds it.
    std::string cyrillic;
    for (int i = 0; i < 150; ++i) cyrillic += "\xD0\x96";
    create(cyrillic);
    ASSERT_EQ(Cast().GetMembers().size(), 3u);
    const std::string id = Cast().GetMemberIds()[2];
    // The name is 300 bytes long and the id keeps 254, exactly 127 whole letters; one byte more
    // would split the next letter and leave invalid UTF-8.
    EXPECT_EQ(id, cyrillic.substr(0, 254));
    EXPECT_EQ(Labels()[2], cyrillic + " (" + id + ")");
    List()->SetSelection(2);
    wxTEST_DIALOG(List()->RemoveSelected(), AnswerMessage(wxID_YES));
    EXPECT_EQ(Cast().GetMemberIds(), (std::vector<std::string>{"Bob", "Bob#1"}));

    // A blank name is refused with a message and nothing is added; Cancel adds nothing either.
    std::string refusal, caption;
    // Two windows are expected in turn, the dialog and then the refusal. TypeNameAndOk returns
    // Cancel when the name is refused, which closes the dialog as if the user had given up.
    wxTEST_DIALOG(Tool(CastWindow::kNewActor),
                  ExpectCast([](CastMemberDialog* dialog) { return TypeNameAndOk(dialog, "   "); }),
                  AnswerMessage(wxID_OK, &refusal, &caption));
    EXPECT_EQ(caption, "Error");
    EXPECT_NE(refusal.find("needs a name"), std::string::npos);
    wxTEST_DIALOG(Tool(CastWindow::kNewActor), ExpectCast([](CastMemberDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(Cast().GetMembers().size(), 2u);

    // Editing to an empty name is refused the same way: the actor keeps its name.
    List()->SetSelection(0);
    wxTEST_DIALOG(List()->EditSelected(), ExpectCast([](CastMemberDialog* dialog) { return TypeNameAndOk(dialog, ""); }),
                  AnswerMessage(wxID_OK));
    EXPECT_EQ(Cast().FindMember("Bob")->m_name, "Bob");
}

// The preview puts a full-height actor on the preview's bottom edge, filling its height, in front of the
// white area and the grey floor.
TEST_F(CastTest, PreviewStandsAFullHeightActorOnTheFloor)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204080)), nullptr);
    // With a canvas 600 high, the 600 high image below is exactly a full-height actor.
    tesProjectManager::Get()->SetCanvasSize({800, 600});
    hcXML markup;
    ASSERT_TRUE(markup.Parse("<Image texture=\"null\" size=\"60,600\" color=\"#FF0000\"/>"));
    const tesCastMember actor("Tall", markup);
    ASSERT_TRUE(actor.HasMarkup());
    gfx::Image picture;
    ASSERT_TRUE(CastMemberDialog::RenderPreview(actor.GetMarkup(), picture));
    ASSERT_EQ(picture.w, CastMemberDialog::kPreviewWidth);
    ASSERT_EQ(picture.h, CastMemberDialog::kPreviewHeight);
    // The limits leave room for scaling to blend the colour a little at the edges of the figure.
    const auto red = [](uint32_t argb) { return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60; };
    // 60 x 600 at a third: 20 pixels wide, centred, from the top row to the bottom row.
    EXPECT_TRUE(red(picture.PixelArgb(80, 1)));
    EXPECT_TRUE(red(picture.PixelArgb(80, 198)));
    // The figure is centred on x = 80 and 20 wide, so it spans about 70 to 90, and 95 must already
    // be background.
    EXPECT_FALSE(red(picture.PixelArgb(95, 100)));
    EXPECT_EQ(picture.PixelArgb(10, 10), 0xFFFFFFFFu) << "white above the floor";
    const uint32_t floor = picture.PixelArgb(10, 198);
    EXPECT_LT(floor & 0xFF, 175u) << "the floor darkens towards the bottom";
    EXPECT_GT(floor & 0xFF, 150u);

    // Markup that draws nothing must make RenderPreview report failure instead of returning an
    // empty scene.
    ASSERT_TRUE(markup.Parse("<Nothing/>"));
    EXPECT_FALSE(CastMemberDialog::RenderPreview(tesCastMember("None", markup).GetMarkup(), picture));
}

} // namespace

namespace {

TEST_F(CastTest, ColourComponentsOutsideZeroToOneShowAsTheirNearestEnd)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x204080)), nullptr);
    struct Case
    {
        hcColor colour;
        wxColour shown;
    };
    // Clamping comes before the conversion to 0..255, which matters for values such as 1e30 that
    // no int can hold. The conversion truncates: 0.5 * 255 = 127.5 gives 127 and 0.999 * 255 =
    // 254.7 gives 254. NaN counts as 0.
    const Case cases[] = {
        {hcColor(0.5f, 1, 0, 1), wxColour(127, 255, 0)},
        {hcColor(2, -1, 300, 1), wxColour(255, 0, 255)},
        {hcColor(-0.001f, 1.001f, std::nanf(""), 1), wxColour(0, 255, 0)},
        {hcColor(1e30f, -1e30f, 0.999f, 1), wxColour(255, 0, 254)},
    };
    for (const Case& c : cases) {
        // Colours are compared as CSS text, so a failed check prints readable values.
        const std::string expected = c.shown.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
        EXPECT_EQ(CastSwatchColour(c.colour).GetAsString(wxC2S_CSS_SYNTAX).utf8_string(), expected)
            << c.colour.r << " " << c.colour.g << " " << c.colour.b;
        // Declared before the dialog, which is given its address, so the member is destroyed after
        // it.
        tesCastMember member;
        member.m_color = c.colour;
        CastMemberDialog dialog(top, &member, "Edit actor");
        EXPECT_EQ(dialog.GetSwatch()->GetBackgroundColour().GetAsString(wxC2S_CSS_SYNTAX).utf8_string(), expected);
    }
}

} // namespace
