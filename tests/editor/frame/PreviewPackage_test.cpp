// The editor writes the open project's test-play package into "Temp/" of its root folder and announces it
// only once the file is in place; what goes wrong reaches the log and the author.
#include "EditorFixture.h"

#include "editor/app/EditorPackage.h"
#include "packaging/PackageWriter.h"
#include "packaging/ZipReader.h"
#include "platform/gfx/Image.h"
#include "support/LogCapture.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Records the package hooks, and what the package file held when the end was announced.
struct PackageHooks : hcObserver<EditorApp>
{
    explicit PackageHooks(std::string file) : path(std::move(file)) {}
    void OnProgress(float fraction, const std::string& message) override { progress.emplace_back(fraction, message); }
    void OnPackageWritten() override
    {
        ++written;
        auto zip = ZipReader::Open(path);
        readableWhenAnnounced = zip != nullptr && zip->Has("index.xml");
    }
    std::string path;
    std::vector<std::pair<float, std::string>> progress;
    int written = 0;
    bool readableWhenAnnounced = false;
};

class ExpectMessageContaining : public wxExpectModal<wxMessageDialog>
{
public:
    explicit ExpectMessageContaining(std::string part) : wxExpectModal<wxMessageDialog>(wxID_OK), m_part(std::move(part)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_NE(dialog->GetMessage().utf8_string().find(m_part), std::string::npos) << dialog->GetMessage().utf8_string();
        return wxID_OK;
    }

private:
    std::string m_part;
};

using PreviewPackageTest = EditorFixture;

TEST_F(PreviewPackageTest, ThePackageIsWrittenIntoTempAndAnnouncedOnceItIsThere)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, "<Action type=\"say\" phrase=\"Hello.\"/>")), nullptr);
    fs::remove_all(root.Path("Temp"));
    PackageHooks hooks(root.Path("Temp/preview.tsz"));
    App().AddObserver(&hooks);
    EXPECT_EQ(WritePreviewPackage(App()), root.Path("Temp/preview.tsz"));
    App().RemoveObserver(&hooks);
    EXPECT_EQ(hooks.written, 1);
    EXPECT_TRUE(hooks.readableWhenAnnounced);
    ASSERT_FALSE(hooks.progress.empty());
    EXPECT_EQ(hooks.progress.front().second, "Creating splash screen");
    auto zip = ZipReader::Open(root.Path("Temp/preview.tsz"));
    ASSERT_NE(zip, nullptr);
    std::vector<uint8_t> index;
    ASSERT_TRUE(zip->Read("index.xml", ZipReader::kIndexCap, index));
    EXPECT_NE(std::string(index.begin(), index.end()).find("phrase=\"Hello.\""), std::string::npos);
}

TEST_F(PreviewPackageTest, FailuresAreLoggedAndShownAndNothingIsAnnounced)
{
    root.Write("Assets/Library.tml", "<Resources><Texture name=\"Gone\" source=\"Assets\\gone.png\"/></Resources>");
    gfx::Image picture;
    picture.w = picture.h = 4;
    picture.rgba.assign(4 * 4 * 4, 255);
    const std::vector<uint8_t> png = gfx::EncodePng(picture);
    root.Write("Assets/gone.png", std::string(png.begin(), png.end()));
    std::string project = editortest::ColourPageProject(0x2040C0);
    const std::string layer = "<Layer name=\"Scene layer\" uid=\"11\"/>";
    project.replace(project.find(layer), layer.size(),
                    "<Layer name=\"Scene layer\" uid=\"11\"><Image name=\"i\" texture=\"Gone\"/></Layer>");
    ASSERT_NE(Start(project), nullptr);
    PackageHooks hooks(root.Path("Temp/preview.tsz"));
    App().AddObserver(&hooks);

    // A missing asset file: the package is written without it, and the author is told which file it was.
    fs::remove(root.Path("Assets/gone.png"));
    LogCapture log;
    std::string path;
    wxTEST_DIALOG(path = WritePreviewPackage(App()), ExpectMessageContaining("Assets\\gone.png"));
    EXPECT_EQ(path, root.Path("Temp/preview.tsz"));
    EXPECT_EQ(hooks.written, 1);

    // "Temp" cannot be made a folder: nothing is written or announced.
    fs::remove_all(root.Path("Temp"));
    root.Write("Temp", "a file where the folder should be");
    wxTEST_DIALOG(path = WritePreviewPackage(App()), ExpectMessageContaining("Unable to create the folder"));
    EXPECT_EQ(path, "");
    EXPECT_EQ(hooks.written, 1);
    App().RemoveObserver(&hooks);
    EXPECT_GT(log.Count("for the test-play package"), 0);
}

} // namespace
