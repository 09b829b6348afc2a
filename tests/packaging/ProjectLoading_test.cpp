// Reading asset folders and project documents below the editor.
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "packaging/ProjectLoading.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Listens to the log from construction to destruction, so its scope decides which messages it
// holds. The log is given this object's address, and the destructor must take it back before the
// object is gone. Levels are ignored and only the texts are kept.
class LogTap : public hcObserver<hcDebug>
{
public:
    LogTap() { hcDebug::Get()->AddObserver(this); }
    ~LogTap() override { hcDebug::Get()->RemoveObserver(this); }
    void OnLogMessage(const std::string& message, int) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

struct ProjectLoadingTest : ::testing::Test
{
    void SetUp() override
    {
        // The process id keeps test runs side by side apart. Tests within one process share the
        // name, so the folder is emptied before each of them.
        folder = fs::temp_directory_path() / ("tessivo-loading-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets" / "Nested");
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; }

    tesApplication app;
    fs::path folder;
};

TEST_F(ProjectLoadingTest, AFolderLoadsItsMarkupFilesThenItsXmlFilesInNameOrder)
{
    // The file names are chosen against the expected order: b.tml is written before a.TML, and
    // 0.xml would come first by name alone but is loaded after both markup files. The capital
    // extension must be accepted too.
    Write("Assets/b.tml", "<Resources><Texture name=\"Shared\" source=\"b.png\"/><Texture name=\"B\" source=\"b.png\"/></Resources>");
    Write("Assets/a.TML", "<Resources><Texture name=\"A\" source=\"a.png\"/></Resources>");
    Write("Assets/0.xml", "<Resources><Texture name=\"Shared\" source=\"x.png\"/></Resources>");
    Write("Assets/notes.txt", "not a library");
    Write("Assets/Nested/c.tml", "<Resources><Texture name=\"C\" source=\"c.png\"/></Resources>");
    std::vector<std::pair<int, int>> progress;
    LogTap log;
    tesProjectLoading::LoadAssetFolder((folder / "Assets").string(),
                                       [&](int loaded, int count) { progress.emplace_back(loaded, count); });
    std::vector<std::string> loaded;
    for (const std::string& line : log.lines)
        if (line.rfind("Loading assets from ", 0) == 0) loaded.push_back(fs::path(line.substr(20)).filename().string());
    EXPECT_EQ(loaded, (std::vector<std::string>{"a.TML", "b.tml", "0.xml"}));
    // Progress is reported once per file, counting from 1. The total of 3 leaves out notes.txt and
    // the library in the nested folder.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    hcAssetManager* assets = hcAssetManager::Get();
    for (const char* name : {"A", "B", "Shared"})
        EXPECT_TRUE(assets->HasAssetDefinition("Texture", name, hcAssetManager::kBothCatalogues)) << name;
    EXPECT_FALSE(assets->HasAssetDefinition("Texture", "C", hcAssetManager::kBothCatalogues));

    // A second tap starts empty, so it shows only what the missing folder causes: no message at
    // all.
    LogTap quiet;
    tesProjectLoading::LoadAssetFolder((folder / "Missing").string());
    EXPECT_TRUE(quiet.lines.empty());
}

TEST_F(ProjectLoadingTest, AProjectDocumentReplacesTheStoryAndSelectsItsFirstPage)
{
    hcXML project;
    ASSERT_TRUE(project.Parse("<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Two pages\">"
                              "<Settings canvas-size=\"640,480\"/>"
                              "<Resources><Texture name=\"Own\" source=\"own.png\"/></Resources>"
                              "<Story><Chapter name=\"C\"><Page name=\"First\" uid=\"3001\"/><Page name=\"Second\" uid=\"3002\"/></Chapter></Story>"
                              "</Project>"));
    ASSERT_TRUE(tesProjectLoading::ReadProject(app, &project));
    EXPECT_EQ(tesProjectManager::Get()->GetName(), "Two pages");
    EXPECT_EQ(tesProjectManager::Get()->GetCanvasSize().x, 640);
    // ASSERT stops the test here, as the next line follows the pointer.
    ASSERT_NE(app.GetStoryManager().GetCurrentPage(), nullptr);
    EXPECT_EQ(app.GetStoryManager().GetCurrentPage()->GetName(), "First");
    EXPECT_TRUE(hcAssetManager::Get()->HasAssetDefinition("Texture", "Own", hcAssetManager::kBothCatalogues));

    hcXML packaged;
    ASSERT_TRUE(packaged.Parse("<Project type=\"Tessivo Visual Novel\" version=\"1.5\"><Resources><Texture name=\"Packed\" source=\"p.png\"/></Resources><Story/></Project>"));
    tesProjectLoading::ReadOptions options;
    // With this off, the story is still read but the document's texture definitions are left out.
    options.readResources = false;
    ASSERT_TRUE(tesProjectLoading::ReadProject(app, &packaged, options));
    EXPECT_FALSE(hcAssetManager::Get()->HasAssetDefinition("Texture", "Packed", hcAssetManager::kBothCatalogues));
    // The new story has no pages, so no page is current; the page selected from the first project
    // must not remain.
    EXPECT_EQ(app.GetStoryManager().GetCurrentPage(), nullptr);

    hcXML refused;
    // The text is well-formed, so the refusal comes from ReadProject, which does not accept
    // version 2. A null document is turned down in the same way.
    ASSERT_TRUE(refused.Parse("<Project type=\"Tessivo Visual Novel\" version=\"2\"><Story/></Project>"));
    EXPECT_FALSE(tesProjectLoading::ReadProject(app, &refused));
    EXPECT_FALSE(tesProjectLoading::ReadProject(app, nullptr));
}

} // namespace
