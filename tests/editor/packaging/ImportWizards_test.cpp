// The import wizards in real windows: opened from the File menu's "Import assets..." entries, their file
// lists and property fields, the questions they ask, what they copy and register, and the asset library
// rebuilt after OK.
#include "EditorFixture.h"
#include "support/GifWriter.h"

#include "editor/frame/CommandIds.h"
#include "editor/frame/ImageWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/panes/assets/ResourcePane.h"
#include "editor/panes/assets/wxAssetBrowser.h"
#include "editor/packaging/wxImportAudio.h"
#include "editor/packaging/wxImportFont.h"
#include "editor/packaging/ImportWizardParts.h"
#include "editor/packaging/wxImportTexture.h"
#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Drives a wizard the menu shows modally, then ends it with the code it set for itself.
template <class Wizard>
class DriveWizard : public wxExpectModalBase<Wizard, DriveWizard<Wizard>>
{
public:
    // The callback usually captures the test's locals by reference. That is fine because the
    // expectation lives only for the wxTEST_DIALOG statement that makes it.
    explicit DriveWizard(std::function<void(Wizard*)> drive) : m_drive(std::move(drive)) {}

protected:
    // wxWidgets' testing hook calls this in place of the modal loop, and the value returned here
    // becomes the result of ShowModal. The wizard is built but not run as a modal window, so the
    // callback has to do everything a user would do.
    int OnInvoked(Wizard* wizard) const override
    {
        // Cancel is the starting value, so a callback that only looks at the wizard ends as a
        // cancelled one. A different result needs the wizard's own code to set it during the
        // callback.
        wizard->SetReturnCode(wxID_CANCEL);
        // Message boxes raised in here are nested modal dialogs. They use up the expectations
        // listed after this one in the same wxTEST_DIALOG, so those must stand in the order the
        // boxes appear.
        m_drive(wizard);
        return wizard->GetReturnCode();
    }

private:
    std::function<void(Wizard*)> m_drive;
};

// Sends the click straight to the button's handlers and returns when they are done. The enabled
// state is not looked at, so tests check IsEnabled separately where it matters.
void Click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    // An event built by hand has no source object, and a handler asking for one would get null.
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Replaces the selection with the given zero-based rows; an empty list leaves nothing selected.
// Setting a list box from code sends no event, so SelectionChanged is called by hand to bring the
// property fields up to date. Calling it again with the same rows also reloads the fields after an
// entry was edited directly.
void Select(ImportListDialog* wizard, const std::vector<int>& rows)
{
    // In a list with multiple selection SetSelection adds a row to those already chosen, so the
    // old ones have to go first.
    wizard->GetList()->DeselectAll();
    for (int row : rows) wizard->GetList()->SetSelection(row);
    wizard->SelectionChanged();
}

// SetValue sends a text event, so the wizard's handlers run as they do for real typing.
// ChangeValue would set the text silently.
void Type(wxTextCtrl* field, const char* text) { field->SetValue(wxString::FromUTF8(text)); }

// Set3StateValue sends no event, so one is sent by hand after the state is in place. The event
// itself carries no state, so a handler has to read it from the box.
void Check(wxCheckBox* box, wxCheckBoxState state)
{
    box->Set3StateValue(state);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
}

// Writes a flat grey picture, choosing the encoder by the end of the name. The match is
// case-sensitive and PNG is the fallback, so "PHOTO.JPG" holds PNG data.
void WritePicture(const std::string& path, int w, int h)
{
    // Widening w first makes the whole product a size_t. A 640 x 480 picture needs 921600 bytes,
    // three for each pixel.
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 120);
    if (path.ends_with(".jpg")) stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 90);
    else if (path.ends_with(".bmp")) stbi_write_bmp(path.c_str(), w, h, 3, rgb.data());
    else stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3);
}

// 100 x 80, 7 frames of 100 ms with a transparent strip on the left.
std::vector<uint8_t> WalkGif()
{
    // Palette entry 0 is kept for the transparent strip; the frames are filled with entry 1 (red)
    // or entry 2 (green).
    giftest::Gif gif{100, 80, 0, {{1, 2, 3}, {200, 0, 0}, {0, 200, 0}}, {}};
    for (int k = 0; k < 7; ++k) {
        // The fill alternates 1, 2, 1, 2 and so on, so neighbouring frames differ.
        giftest::Frame frame = giftest::Solid(0, 0, 100, 80, uint8_t(1 + k % 2));
        // Pixels are stored row by row, so y * 100 is the leftmost pixel of row y and the strip is
        // one pixel wide.
        for (int y = 0; y < 80; ++y) frame.indices[size_t(y) * 100] = 0;
        frame.transparent = 0;
        gif.frames.push_back(frame);
    }
    return giftest::Encode(gif);
}

// Each test starts with the editor running on a small project and an empty place for source files
// under the test root. Sources go to Media, while imports land in Assets, so a copied file can be
// told from its original.
struct ImportWizards : EditorFixture
{
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // editor window without checking it again.
        ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
        media = root.Path("Media/");
        // The picture writer cannot create folders and its result is not checked, so the folder
        // has to exist first.
        fs::create_directories(media);
    }
    // The menu command is handled before this returns. A wizard it opens has therefore already
    // closed, and its results can be checked on the next line.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        top->ProcessWindowEvent(event);
    }
    // Ends with "/", so a file name can be appended directly.
    std::string media;
};

} // namespace

TEST_F(ImportWizards, AudioFromTheMenuIsCopiedRegisteredAndLoadedAfterTheRebuild)
{
    // The content need not be playable audio: the test follows the bytes through the import, which
    // copies them unchanged.
    root.Write("Media/theme.ogg", "OggS sound");
    std::string question;
    wxTEST_DIALOG(Command(cmd::kImportAudio), DriveWizard<wxImportAudio>([&](wxImportAudio* wizard) {
                      EXPECT_EQ(wizard->GetTitle(), "Audio import wizard");
                      EXPECT_FALSE(wizard->GetButtons().library->IsEnabled());
                      wizard->AddFiles({media + "theme.ogg"});
                      EXPECT_TRUE(wizard->GetButtons().library->IsEnabled());
                      Type(wizard->GetNameField(), "Title Music?");
                      // The question mark cannot stay in a file name and becomes "_". The cleaned
                      // name then serves as list text, file name and asset name alike.
                      EXPECT_EQ(wizard->GetList()->GetString(0), "Title Music_");
                      wizard->GetClassRadio(1)->SetValue(true);
                      // Setting a radio button from code sends no event, so the handler is called
                      // directly. Index 1 is stored as class "bgm".
                      wizard->OnClassSelected(1);
                      Click(wizard->GetButtons().library);
                  }),
                  AnswerMessage(wxID_YES, &question));
    EXPECT_EQ(question, "Path doesn't exists.\nCreate 'Assets/Audio'?");
    EXPECT_EQ(root.Read("Assets/Audio/Title Music_.ogg"), "OggS sound");
    const hcAssetDefinition& definition = hcAssetManager::Get()->FindAssetDefinition("audio", "Title Music_", 3);
    ASSERT_TRUE(definition.IsDefined());
    EXPECT_EQ(definition.GetMeta().GetClass(), "bgm");
    // The test never touches the filter, so this is the value a new entry starts with.
    EXPECT_EQ(definition.GetFilter(), "Imported");

    // The asset library browser lists it in the music folder, under its filter.
    auto* pane = dynamic_cast<ResourcePane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotAssets));
    ASSERT_NE(pane, nullptr);
    const AssetTree& tree = pane->GetLibraryBrowser()->GetModel();
    // The browser may fill only once pending events are handled, so the test keeps the event loop
    // turning until the asset appears. Find gives 0 for an asset that is not in the tree.
    ASSERT_TRUE(editortest::YieldUntil([&] { return tree.Find("Audio", "Title Music_") != 0; }));
    EXPECT_EQ(tree.PathOf(tree.Find("Audio", "Title Music_")),
              (std::vector<std::string>{"Audio", "BGM", "Imported", "Title Music_"}));
}

TEST_F(ImportWizards, AudioListSelectionNamesFiltersAndClasses)
{
    for (const char* name : {"a.wav", "b.ogg", "c.mid"}) root.Write(std::string("Media/") + name, name);
    wxImportAudio wizard(top);
    std::string message;
    // Five paths give three entries: the repeated a.wav is dropped without a message, and the
    // missing gone.ogg raises the single message expected here.
    wxTEST_DIALOG(wizard.AddFiles({media + "a.wav", media + "b.ogg", media + "a.wav", media + "gone.ogg", media + "c.mid"}),
                  AnswerMessage(wxID_OK, &message));
    EXPECT_EQ(message, "Unable to access gone.ogg");
    ASSERT_EQ(wizard.GetEntries().size(), 3u);
    // The audio wizard selects the last row.
    wxArrayInt selected;
    wizard.GetList()->GetSelections(selected);
    EXPECT_EQ(std::vector<int>(selected.begin(), selected.end()), std::vector<int>{2});
    EXPECT_EQ(wizard.GetNameField()->GetValue(), "c");

    // A name of blanks leaves the old name; the field keeps what was typed.
    Select(&wizard, {0});
    Type(wizard.GetNameField(), "   ");
    EXPECT_EQ(wizard.GetEntries()[0].name, "a");
    EXPECT_EQ(wizard.GetNameField()->GetValue(), "   ");

    // These writes go past the fields, which show them only after the next Select.
    wizard.GetEntries()[0].cls = "bgm";
    wizard.GetEntries()[1].cls = "BGM";
    wizard.GetEntries()[1].filter = "Music";
    wizard.GetEntries()[2].cls = "vocal";
    Select(&wizard, {0, 1});
    // A name belongs to one entry, so it cannot be edited for two rows at once. Filter and class
    // can be shared: they show a value only when all selected rows agree, and go blank or
    // unchecked otherwise.
    EXPECT_FALSE(wizard.GetNameField()->IsEnabled());
    EXPECT_EQ(wizard.GetFilterField()->GetValue(), "");
    EXPECT_FALSE(wizard.GetClassRadio(1)->GetValue()); // "bgm" and "BGM" are different texts
    wizard.GetEntries()[1].cls = "bgm";
    Select(&wizard, {0, 1});
    EXPECT_TRUE(wizard.GetClassRadio(1)->GetValue());
    Select(&wizard, {0, 1, 2});
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(wizard.GetClassRadio(i)->GetValue()) << i;
    // Editing with several rows selected writes to each of them, so this replaces "bgm" and
    // "vocal" alike. The filter typed next also loses its trailing blanks.
    wizard.OnClassSelected(2);
    Type(wizard.GetFilterField(), "Menu  ");
    for (const ImportFileEntry& entry : wizard.GetEntries()) {
        EXPECT_EQ(entry.cls, "effect");
        EXPECT_EQ(entry.filter, "Menu");
    }
    Select(&wizard, {});
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(wizard.GetClassRadio(i)->IsEnabled()) << i;
    EXPECT_FALSE(wizard.GetRemoveButton()->IsEnabled());

    Select(&wizard, {0, 1, 2});
    Click(wizard.GetRemoveButton());
    EXPECT_TRUE(wizard.GetEntries().empty());
    EXPECT_FALSE(wizard.GetButtons().library->IsEnabled());
}

TEST_F(ImportWizards, SettingsOutsideTheRootAreRefusedBeforeAnythingIsWritten)
{
    root.Write("Media/a.wav", "a");
    wxImportAudio wizard(top);
    wizard.AddFiles({media + "a.wav"});
    // A copy of the library's text taken beforehand, so that any write during the refused imports
    // shows up as a difference.
    const std::string before = root.Read("Assets/Assets.tml");
    // Three ways to leave the root: climbing with "..", an absolute path, and a drive letter,
    // which has to be recognised on every platform.
    for (const char* folder : {"..\\..\\x", "/tmp/x", "C:\\x"}) {
        wizard.GetSettingsPage().folder->ChangeValue(folder);
        std::string message;
        wxTEST_DIALOG(wizard.ImportToLibrary(), AnswerMessage(wxID_OK, &message));
        EXPECT_NE(message.find("outside the root"), std::string::npos) << message;
    }
    // The folder is made valid again so that the library path is the only thing left to refuse.
    // That path lies inside the root but does not end in .tml.
    wizard.GetSettingsPage().folder->ChangeValue("Assets\\Audio");
    wizard.GetSettingsPage().library->ChangeValue("Assets\\picture.png");
    std::string message;
    wxTEST_DIALOG(wizard.ImportToLibrary(), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find(".tml"), std::string::npos) << message;
    // A refused import leaves no trace: the entry is not marked as imported, the library text is
    // the same, and the wizard does not report OK.
    EXPECT_FALSE(wizard.GetEntries()[0].imported);
    EXPECT_EQ(root.Read("Assets/Assets.tml"), before);
    EXPECT_NE(wizard.GetReturnCode(), wxID_OK);
}

TEST_F(ImportWizards, ImagesAreConvertedGivenThumbnailsAndRegistered)
{
    WritePicture(media + "photo.jpg", 640, 480);
    WritePicture(media + "scan.bmp", 30, 20);
    giftest::WriteFile(media + "Walk.gif", WalkGif());
    // Only the first four bytes of a DDS file, so no size can be read. The entry has width 0, and
    // the library line for it has no size attribute.
    root.Write("Media/map.dds", "DDS ");
    std::vector<std::string> notes;
    std::string note1, note2, folderQuestion;
    // The wizard comes first, followed by the BMP note, the GIF note, the question about the
    // folder and a last message whose text is not checked.
    wxTEST_DIALOG(Command(cmd::kImportImages), DriveWizard<wxImportTexture>([&](wxImportTexture* wizard) {
                      EXPECT_EQ(wizard->GetTitle(), "Image import wizard");
                      wizard->AddFiles({media + "photo.jpg"});
                      // A second call shows that the selection moves to the new files: of four
                      // rows only these three are selected.
                      wizard->AddFiles({media + "scan.bmp", media + "Walk.gif", media + "map.dds"});
                      // Exactly the files just added are selected.
                      wxArrayInt selected;
                      wizard->GetList()->GetSelections(selected);
                      EXPECT_EQ(selected.size(), 3u);
                      const auto& entries = wizard->GetEntries();
                      EXPECT_EQ(entries[0].width, 640u);
                      EXPECT_EQ(entries[0].height, 480u);
                      EXPECT_EQ(entries[2].width, 100u);
                      EXPECT_EQ(entries[3].width, 0u);

                      Select(wizard, {1});
                      EXPECT_EQ(wizard->GetCropWidth()->GetValue(), "30");
                      // The sign is dropped, so "-200" gives 200, and text without a number gives
                      // 0. The real width is typed back before the import.
                      Type(wizard->GetCropWidth(), "-200");
                      EXPECT_EQ(entries[1].width, 200u);
                      Type(wizard->GetCropWidth(), "abc");
                      EXPECT_EQ(entries[1].width, 0u);
                      Type(wizard->GetCropWidth(), "30");
                      Select(wizard, {0});
                      Check(wizard->GetBackground(), wxCHK_CHECKED);
                      Select(wizard, {0, 3});
                      // Only photo has the background mark and map does not, so the box shows the
                      // undetermined state.
                      EXPECT_EQ(wizard->GetBackground()->Get3StateValue(), wxCHK_UNDETERMINED);
                      EXPECT_FALSE(wizard->GetCropWidth()->IsEnabled());
                      Check(wizard->GetHidden(), wxCHK_CHECKED);
                      EXPECT_TRUE(entries[0].hidden && entries[3].hidden);
                      // Taken back for both rows, so that the library lines checked below have no
                      // hidden attribute for photo and map.
                      Check(wizard->GetHidden(), wxCHK_UNCHECKED);
                      wizard->GetFormat()->SetSelection(1); // JPEG
                      Click(wizard->GetButtons().library);
                  }),
                  AnswerMessage(wxID_OK, &note1), AnswerMessage(wxID_OK, &note2), AnswerMessage(wxID_YES, &folderQuestion),
                  AnswerMessage(wxID_OK));
    EXPECT_EQ(note1, "Any BMP-files will be automatically converted to PNG due to better disk space efficiency.");
    EXPECT_NE(note2.find("Any GIF-files will be automatically converted"), std::string::npos);
    EXPECT_EQ(folderQuestion, "Path doesn't exists.\nCreate 'Assets/Textures'?");

    // The sheet keeps its colour key as PNG although JPEG was chosen; the BMP becomes JPEG.
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/photo.jpg")));
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/scan.jpg")));
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/Walk.png")));
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/map.dds")));
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/photo.thumb.jpg")));
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/Walk.thumb.jpg")));
    // The DDS file is copied as it is and gets no thumbnail, unlike the pictures that could be
    // read.
    EXPECT_FALSE(fs::exists(root.Path("Assets/Textures/map.thumb.jpg")));

    const std::string library = root.Read("Assets/Assets.tml");
    EXPECT_NE(library.find("<Texture name=\"photo\" source=\"Assets\\Textures\\photo.jpg\" filter=\"Imported\" size=\"640,480\">"),
              std::string::npos)
        << library;
    EXPECT_NE(library.find("<Meta thumbnail=\"Assets\\Textures\\photo.thumb.jpg\" class=\"background\""), std::string::npos);
    // Seven frames of 100 x 80 are laid out five to a row, which takes two rows: 500 x 160 with
    // three cells unused. The sheet is hidden although nobody ticked the box; the Image entry is
    // what stands for it.
    EXPECT_NE(library.find("<Texture name=\"tex_Walk\" source=\"Assets\\Textures\\Walk.png\" filter=\"Imported\" "
                           "size=\"500,160\" hidden=\"true\">"),
              std::string::npos);
    EXPECT_NE(library.find("<Animation name=\"anim_Walk\">"), std::string::npos);
    EXPECT_NE(library.find("<Image name=\"Walk\" texture=\"tex_Walk\" animation=\"anim_Walk\" filter=\"Imported\">"),
              std::string::npos);
    EXPECT_NE(library.find("<Texture name=\"map\" source=\"Assets\\Textures\\map.dds\" filter=\"Imported\" />"),
              std::string::npos);
    // Definitions come before their users: the image names both the texture and the animation.
    EXPECT_LT(library.find("tex_Walk"), library.find("anim_Walk"));
    EXPECT_LT(library.find("anim_Walk"), library.find("<Image name=\"Walk\""));

    // After the rebuild the engine knows the sheet's animation.
    hcAnimation* animation = hcAssetManager::Get()->GetAnimationByName("anim_Walk");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->GetDefaultSequence()->GetFrames().size(), 7u);
    // Frame times are in seconds, so the GIF's 100 ms becomes 0.1.
    EXPECT_FLOAT_EQ(animation->GetDefaultSequence()->GetFrames()[3].time, 0.1f);
}

TEST_F(ImportWizards, ConvertedPicturesAskBeforeReplacingAFile)
{
    WritePicture(media + "scan.bmp", 30, 20);
    // This sits where the converted scan.bmp would go. The text is no picture, so any overwriting
    // would be noticed.
    root.Write("Assets/Textures/scan.png", "keep me");
    wxImportTexture wizard(top);
    wizard.AddFiles({media + "scan.bmp"});
    std::string question;
    wxTEST_DIALOG(wizard.ImportToLibrary(), AnswerMessage(wxID_NO, &question));
    // Questions and fields show paths with "/"; the library keeps its stored "\" form.
    EXPECT_EQ(question, "Assets/Textures/scan.png already exists.\nOverwrite it?");
    EXPECT_EQ(wizard.GetSettingsPage().folder->GetValue(), "Assets/Textures");
    EXPECT_EQ(wizard.GetSettingsPage().library->GetValue(), "Assets/Assets.tml");
    EXPECT_EQ(root.Read("Assets/Textures/scan.png"), "keep me");
    // No keeps the existing file and registers it, without a thumbnail.
    EXPECT_NE(root.Read("Assets/Assets.tml").find("<Texture name=\"scan\" source=\"Assets\\Textures\\scan.png\""),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root.Path("Assets/Textures/scan.thumb.jpg")));
}

TEST_F(ImportWizards, BitmapFontPagesAreCopiedAndRegistered)
{
    WritePicture(media + "Title_0.png", 16, 16);
    WritePicture(media + "Title_1.png", 16, 16);
    // Two pages with ids from 0, a glyph on the second page and one kerning pair, so that page
    // numbering, glyphs and kerning can each be followed into the library.
    root.Write("Media/Title.fnt",
               "<font><info face=\"Sans\" size=\"12\"/><common lineHeight=\"16\" base=\"12\" pages=\"2\"/>"
               "<pages><page id=\"0\" file=\"Title_0.png\"/><page id=\"1\" file=\"Title_1.png\"/></pages>"
               "<chars count=\"1\"><char id=\"72\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xadvance=\"9\" page=\"1\"/></chars>"
               "<kernings count=\"1\"><kerning first=\"72\" second=\"72\" amount=\"-1\"/></kernings></font>");
    std::string question;
    wxTEST_DIALOG(Command(cmd::kImportBitmapFonts), DriveWizard<wxImportFont>([&](wxImportFont* wizard) {
                      EXPECT_FALSE(wizard->GetButtons().library->IsEnabled());
                      wizard->LoadFont(media + "Title.fnt");
                      EXPECT_EQ(wizard->GetAssetName(), "Title");
                      EXPECT_TRUE(wizard->GetButtons().library->IsEnabled());
                      // A name of blanks counts as none and disables the import; typing a real one
                      // enables it again.
                      Type(wizard->GetNameField(), "  ");
                      EXPECT_FALSE(wizard->GetButtons().library->IsEnabled());
                      Type(wizard->GetNameField(), "Title");
                      Click(wizard->GetButtons().library);
                  }),
                  AnswerMessage(wxID_YES, &question));
    // Copied pages are numbered from 1, so Title_0.png becomes Title_1.png and Title_1.png becomes
    // Title_2.png. The first texture is plain font_Title, and the number is added from the second
    // one on.
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/Title_1.png")));
    EXPECT_TRUE(fs::exists(root.Path("Assets/Textures/Title_2.png")));
    const std::string library = root.Read("Assets/Assets.tml");
    EXPECT_NE(library.find("<Texture name=\"font_Title\" source=\"Assets\\Textures\\Title_1.png\" hidden=\"true\" />"),
              std::string::npos)
        << library;
    EXPECT_NE(library.find("<Texture name=\"font_Title_2\" source=\"Assets\\Textures\\Title_2.png\" hidden=\"true\" />"),
              std::string::npos);
    // The page keeps its id from the description, as glyphs refer to it, but names a texture asset
    // in place of a file.
    EXPECT_NE(library.find("<page id=\"1\" texture=\"font_Title_2\" />"), std::string::npos);
    EXPECT_NE(library.find("<char id=\"72\""), std::string::npos);
    // Kerning pairs are not carried over into the library.
    EXPECT_EQ(library.find("kerning"), std::string::npos);
    EXPECT_TRUE(hcAssetManager::Get()->FindAssetDefinition("font", "Title", 3).IsDefined());
}

TEST_F(ImportWizards, FontPagesOutsideTheDescriptionsFolderFailTheFont)
{
    // The file really exists one level above the description, so the failure comes from where it
    // lies and not from its being missing.
    root.Write("secret.txt", "private key");
    root.Write("Media/Evil.fnt", "<font><pages><page id=\"0\" file=\"../secret.txt\"/></pages><chars/></font>");
    wxImportFont wizard(top);
    wizard.LoadFont(media + "Evil.fnt");
    const std::string before = root.Read("Assets/Assets.tml");
    std::string message;
    // Both ways out of the wizard are tried. The package must not be created, and the import below
    // must leave the library text unchanged.
    wxTEST_DIALOG(wizard.SaveAsPackage(root.Path("Evil.tsz")), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find("Unable to load font"), std::string::npos);
    EXPECT_FALSE(fs::exists(root.Path("Evil.tsz")));
    wxTEST_DIALOG(wizard.ImportToLibrary(), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find("not inside the font's folder"), std::string::npos) << message;
    EXPECT_EQ(root.Read("Assets/Assets.tml"), before);
}

// A picture conversion runs on a thread of its own behind a progress window whose Cancel stops it.
TEST_F(ImportWizards, ConversionsRunOffTheGuiThreadAndCancelStopsThem)
{
    const std::thread::id gui = std::this_thread::get_id();
    // Starts as the GUI thread's id, so the check below also fails if the conversion never runs.
    std::thread::id ran = gui;
    EXPECT_TRUE(RunConversion(top, "walk.gif", [&](const std::function<bool()>& keepGoing) {
        ran = std::this_thread::get_id();
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(keepGoing());
    }));
    EXPECT_NE(ran, gui);

    // Queued before the conversion starts. It runs when the progress window's event loop handles
    // pending events, by which time there is a Cancel button to find.
    wxTheApp->CallAfter([] {
        wxWindow* dialog = wxWindow::FindWindowByName("conversion-progress");
        ASSERT_NE(dialog, nullptr);
        auto* cancel = dynamic_cast<wxButton*>(wxWindow::FindWindowById(wxID_CANCEL, dialog));
        ASSERT_NE(cancel, nullptr);
        Click(cancel);
    });
    bool stopped = false;
    EXPECT_FALSE(RunConversion(top, "walk.gif", [&](const std::function<bool()>& keepGoing) {
        // The limit of 20000 rounds of at least 1 ms lets a Cancel that has no effect end as a
        // failure after some 20 seconds and not as a hang.
        for (int i = 0; i < 20000 && !stopped; ++i) {
            stopped = !keepGoing();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }));
    EXPECT_TRUE(stopped);
    // The progress window must be gone on return, or a later search by name could find the old
    // one.
    EXPECT_EQ(wxWindow::FindWindowByName("conversion-progress"), nullptr);
}

// The preview shows a picture whatever the letter case of its extension, held at the size it is shown.
TEST_F(ImportWizards, ThePreviewShowsUpperCaseExtensionsAtItsOwnSize)
{
    WritePicture(media + "PHOTO.JPG", 640, 480);
    WritePicture(media + "Tall.Png", 30, 200);
    // The callback never starts an import, so the wizard ends with the Cancel code and nothing is
    // written to the library.
    wxTEST_DIALOG(Command(cmd::kImportImages), DriveWizard<wxImportTexture>([&](wxImportTexture* wizard) {
                      wizard->AddFiles({media + "PHOTO.JPG", media + "Tall.Png"});
                      // Both pictures are scaled to a height of 96 with their proportions kept.
                      // 640 x 480 shrinks by 0.2 to 128 x 96; 30 x 200 shrinks by 0.48, and its
                      // width of 14.4 becomes 14.
                      const std::pair<int, wxSize> shown[] = {{0, wxSize(128, 96)}, {1, wxSize(14, 96)}};
                      for (const auto& [row, size] : shown) {
                          Select(wizard, {row});
                          const wxBitmap* bitmap = wizard->GetPreview()->GetBitmap();
                          ASSERT_NE(bitmap, nullptr) << row;
                          EXPECT_EQ(bitmap->GetSize(), size) << row;
                      }
                  }));
}

