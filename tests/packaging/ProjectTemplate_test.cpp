// Project templates: the file name made from the template's name, the index a new project is read from,
// asset files and thumbnails packed under their own names (never from outside the root), and an old
// template kept whole when the new one cannot be written.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/hcXML.h"
#include "packaging/ProjectLoading.h"
#include "ProjectFolderFixture.h"
#include "packaging/ProjectTemplate.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "platform/gfx/Image.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each name in textures becomes one Image on page Dock whose name and texture are the same string,
// so a test places a resource simply by naming it. Both arguments are pasted in unescaped:
// resources must be well-formed XML, and a texture name must hold no quote or ampersand. The two
// Meta entries are a pair for the index test, where the author has to survive and the export
// setting has to be dropped.
std::string TemplateProject(const std::string& resources, const std::vector<std::string>& textures)
{
    std::string images;
    for (const std::string& texture : textures) images += "<Image name=\"" + texture + "\" texture=\"" + texture + "\"/>";
    return "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Mystery\" uid=\"77\"><Settings "
           "canvas-size=\"640,480\"/><Meta name=\"Author\">Ada</Meta><Meta name=\"Settings.Export.IconFilename\">/home/ada/private/icon.ico</Meta><Resources>" +
           resources +
           "</Resources><Story><Chapter name=\"Opening\"><Page name=\"Dock\" uid=\"100\"><Scene><Layer name=\"L\">" +
           images + "</Layer></Scene></Page></Chapter></Story></Project>";
}

// The content member is filled in by a test before it calls Save. GoogleTest builds a new fixture
// object for each test, so no name, callback or picture carries over to the next one.
struct ProjectTemplateTest : ProjectFolderTest
{
    // MakeRoot has to come first, because the templates folder is created below the root it sets
    // up.
    void SetUp() override
    {
        MakeRoot("template");
        std::filesystem::create_directories(root / "Projects" / "Templates");
    }
    // The root folder is set on each call, so a test only fills in the fields it cares about. The
    // file name is joined as given: it is not derived from content.name here, and the two must be
    // kept in step by the test.
    bool Save(const std::string& file, tesProjectTemplate::Report& report)
    {
        content.rootFolder = root.string();
        return tesProjectTemplate::WriteTemplate(app.GetStoryManager(), (root / "Projects" / "Templates" / file).string(),
                                                 content, report);
    }
    tesProjectTemplate::Content content;
};

// The name is trimmed first, then each unsafe character becomes one underscore, and the extension
// comes last. In the second case the outer spaces go, and the dot, the comma and both quotes are
// replaced, giving "v1_2_ _final_.tst"; the inner space stays. Because dots are replaced too, the
// only dot in a result is that of the extension.
TEST(ProjectTemplateName, TheFileNameIsTheTrimmedNameWithUnsafeCharactersReplaced)
{
    // An empty result means the name gives no usable file name. That holds for a blank name and
    // for one of 201 characters, while 200 is still accepted, so the limit does not count the four
    // characters of the extension.
    const std::pair<std::string, std::string> cases[] = {
        {"Mystery: Start", "Mystery_ Start.tst"},
        {"  v1.2, \"final\"  ", "v1_2_ _final_.tst"},
        {"a/b\\c|d?e*f<g>h'i", "a_b_c_d_e_f_g_h_i.tst"},
        {"line\nbreak", "line_break.tst"},
        {"...", "___.tst"},
        {"   ", ""},
        {"", ""},
        {std::string(200, 'x'), std::string(200, 'x') + ".tst"},
        {std::string(201, 'x'), ""},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(tesProjectTemplate::FileNameFor(name), file) << name;
}

TEST_F(ProjectTemplateTest, TheIndexReadsAsAProjectAndEachAssetIsFollowedByItsThumbnail)
{
    Write("Assets/sky.png", "sky bytes");
    Write("Assets/sky.thumb.jpg", "sky thumb");
    Write("Assets/ground.png", "ground bytes");
    // This file exists on disk, so when the absolute source below is kept out of the archive, a
    // missing file cannot be the reason.
    Write("outside.png", "must not be packed");
    // Sky and Sky again name one file with different separators, and it must be packed once.
    // Ground uses the src attribute instead of source and has a good file with a thumbnail that
    // climbs out of the root. The last three sources cannot be packed: one climbs, one is
    // absolute, and one names a file that was not written.
    const std::string resources =
        R"(<Texture name="Sky" source="Assets\sky.png"><Meta thumbnail="Assets\sky.thumb.jpg"/></Texture>)"
        R"(<Texture name="Sky again" source="Assets/sky.png"/>)"
        R"(<Texture name="Ground" src="Assets\ground.png"><Meta thumbnail="..\outside.png"/></Texture>)"
        R"(<Texture name="Climbing" source="..\outside.png"/>)"
        R"(<Texture name="Absolute" source=")" + (root / "outside.png").string() + R"("/>)"
        R"(<Texture name="Gone" source="Assets\gone.png"/>)";
    Open(TemplateProject(resources, {"Sky", "Sky again", "Ground", "Climbing", "Absolute", "Gone"}));
    // Taken from the manager after opening, not copied from the project text, so the later
    // comparison follows whatever uid the open project really has.
    const int32_t uid = tesProjectManager::Get()->GetUID();
    // A second export setting made at run time, beside the icon path in the project text. The
    // index must contain neither.
    tesProjectManager::Get()->SetMeta("Settings.Export.ShouldCompile", "1", true);
    // The outer spaces and the colon matter: they are changed for the file name but must come back
    // untouched from the Name element of the index.
    content.name = " Mystery: Start ";
    // The "]]>" would end a CDATA section early, and the tags and ampersand would break plain
    // text, so this string only survives if the index writer handles both.
    content.description = "A <b>fog</b> & a ]]> lamp";
    content.thumbnailPng = {0x89, 'P', 'N', 'G'};
    // AddChild moves into the new element, so two calls nest Thumbnail inside Thumbnails and the
    // uid lands on the inner one. Each AddChild needs its Leave; otherwise whatever is written to
    // the index next would end up inside Thumbnail.
    content.writeThumbnails = [](hcXML* index) {
        index->AddChild("Thumbnails");
        index->AddChild("Thumbnail");
        index->SetInt("uid", 100);
        index->Leave();
        index->Leave();
    };
    std::vector<std::string> steps;
    content.progress = [&](float, const std::string& message) { steps.push_back(message); };

    tesProjectTemplate::Report report;
    LogCapture log;
    ASSERT_TRUE(Save("Mystery_ Start.tst", report)) << report.error;
    // Sources that cannot be packed are reported but do not fail the save. The list is sorted
    // because its order is not part of the promise: '.' sorts before '/', and '/' before 'A'. The
    // climbing path appears twice, once as Ground's thumbnail and once as the source of Climbing,
    // and each path keeps the spelling of the project.
    std::vector<std::string> missing = report.missing;
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (std::vector<std::string>{"..\\outside.png", "..\\outside.png", (root / "outside.png").string(),
                                                 "Assets\\gone.png"}));
    EXPECT_TRUE(log.Has("Refused ..\\outside.png"));

    auto zip = ZipReader::Open((root / "Projects" / "Templates" / "Mystery_ Start.tst").string());
    ASSERT_NE(zip, nullptr);
    std::vector<std::string> names = zip->GetNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "index.xml");
    EXPECT_EQ(names.back(), "template_thumb.png");
    // Only the first and last entries have fixed places. The assets between them are sorted for
    // the comparison, which also shows that sky.png was packed once although two textures use it.
    names = std::vector<std::string>(names.begin() + 1, names.end() - 1);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Assets/ground.png", "Assets/sky.png", "Assets/sky.thumb.jpg"}));
    // The names are read again because the list above has been cut and sorted, and adjacency only
    // means something in archive order.
    const std::vector<std::string> order = zip->GetNames();
    EXPECT_EQ(std::find(order.begin(), order.end(), "Assets/sky.thumb.jpg") - std::find(order.begin(), order.end(), "Assets/sky.png"), 1)
        << "the thumbnail follows its asset";
    EXPECT_EQ(Entry(*zip, "Assets/sky.thumb.jpg"), "sky thumb");

    const std::string text = Entry(*zip, "index.xml");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the root element is Template and nothing stands before it.
    EXPECT_EQ(text.rfind("<Template ", 0), 0u);
    hcXML index;
    ASSERT_TRUE(index.Parse(text));
    EXPECT_EQ(index.GetString("type"), "Tessivo Visual Novel");
    // The name attribute remains the project's own name; the template's name is in the Name child
    // read next.
    EXPECT_EQ(index.GetString("name"), "Mystery");
    EXPECT_EQ(index.GetInt("uid"), uid);
    ASSERT_TRUE(index.EnterChild("Name"));
    EXPECT_EQ(index.GetText(), " Mystery: Start ");
    // Leaving returns to the root element, where the search for Description has to start.
    index.Leave();
    ASSERT_TRUE(index.EnterChild("Description"));
    EXPECT_EQ(index.GetText(), content.description);
    index.Leave();
    EXPECT_EQ(text.find("Settings.Export"), std::string::npos) << "export settings stay in the project file";
    EXPECT_NE(text.find("Ada"), std::string::npos);
    EXPECT_NE(text.find("<Thumbnail uid=\"100\""), std::string::npos);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Compressing Sky"), steps.end());

    // A new project reads the index as it reads a project file.
    tesArchive archive;
    ASSERT_TRUE(archive.Open((root / "Projects" / "Templates" / "Mystery_ Start.tst").string()));
    Open(TemplateProject("", {}));
    ASSERT_TRUE(tesProjectLoading::ReadProject(app, &archive.GetIndex()));
    ASSERT_NE(app.GetStoryManager().GetChapter(0), nullptr);
    EXPECT_EQ(app.GetStoryManager().GetChapter(0)->GetName(), "Opening");
    EXPECT_EQ(tesProjectManager::Get()->GetCanvasSize().x, 640);
}

// The texture is absent from the project's own resources and is found only through an archive in
// the asset folder. Saving must copy its bytes into the template, which the second half shows by
// taking the library away.
TEST_F(ProjectTemplateTest, AssetsOfLoadedArchivesAreCopiedAndTheTemplateServesThemByName)
{
    ZipWriter library;
    // The index spells the source with a backslash while the entry added below uses a slash, so
    // the lookup has to treat the two as the same path.
    ASSERT_TRUE(library.Add("index.xml", std::string(R"(<Resources><Texture name="Packed sky" source="Skies\packed.png"/></Resources>)")));
    ASSERT_TRUE(library.Add("Skies/packed.png", std::string("archived bytes")));
    ASSERT_TRUE(library.Commit((root / "Assets" / "Skies.zip").string())) << library.GetError();
    hcAssetManager::Get()->SetExternalAssetProvider(new tesArchivedAssetProvider());
    tesProjectLoading::LoadAssetFolder((root / "Assets").string());
    Open(TemplateProject("", {"Packed sky"}));
    content.name = "Packed";
    tesProjectTemplate::Report report;
    ASSERT_TRUE(Save("Packed.tst", report)) << report.error;
    EXPECT_TRUE(report.missing.empty());

    // Without the library, the templates folder alone serves the asset.
    fs::remove(root / "Assets" / "Skies.zip");
    // A fresh provider knows nothing of the deleted library, and clearing the definitions removes
    // what the first load registered. Without both steps the asset could be found without the
    // template.
    hcAssetManager::Get()->SetExternalAssetProvider(new tesArchivedAssetProvider());
    hcAssetManager::Get()->ClearDefinitions(0, true);
    tesProjectLoading::LoadAssetFolder((root / "Projects" / "Templates").string());
    hcExternalAssetProvider* provider = hcAssetManager::Get()->GetExternalProvider();
    ASSERT_TRUE(provider->HasAsset("Packed sky"));
    std::unique_ptr<hcExternalAsset> asset(provider->OpenAsset("Packed sky"));
    ASSERT_NE(asset, nullptr);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(asset->Open(data, size));
    // The bytes are copied into a string before Close, while the asset is still open.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "archived bytes");
    asset->Close();
}

TEST_F(ProjectTemplateTest, ATemplateThatCannotBeWrittenKeepsTheOldOne)
{
    // The content must not compress well. Zeros would deflate to a few bytes and fit under the
    // 4096 byte limit used below, so the save meant to fail would succeed. The generator has a
    // fixed seed, which gives the same bytes on each run, and takes the top eight bits because the
    // low bits of such a generator repeat quickly.
    std::string noise(20000, '\0');
    uint32_t state = 7;
    for (char& c : noise) c = char((state = state * 1103515245u + 12345u) >> 24);
    Write("Assets/sky.png", noise);
    Open(TemplateProject(R"(<Texture name="Sky" source="Assets\sky.png"/>)", {"Sky"}));
    content.name = "Mystery: Start";
    tesProjectTemplate::Report report;
    ASSERT_TRUE(Save("Mystery_ Start.tst", report)) << report.error;
    const fs::path file = root / "Projects" / "Templates" / "Mystery_ Start.tst";
    std::ifstream in(file, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), {});

    {
        // A read-only folder stops anyone but root; a full disk stops root too.
        fs::permissions(file.parent_path(), fs::perms(0555), fs::perm_options::replace);
        // The block limits the lifetime of this object to the one save that has to fail.
        FileSizeLimit full(geteuid() == 0 ? 4096 : RLIM_INFINITY);
        // EXPECT rather than ASSERT, so that a wrong result still reaches the line that makes the
        // folder writable again.
        EXPECT_FALSE(Save("Mystery_ Start.tst", report));
    }
    fs::permissions(file.parent_path(), fs::perms(0755), fs::perm_options::replace);
    // The same report has already been through a successful save, so the failing save has to reset
    // it.
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.error.empty());
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(ProjectTemplateTest, TheListShowsTemplatesWithANameAndADescriptionAndSanePictures)
{
    // Inside this lambda, root is the name of the XML element and hides the fixture's folder.
    const auto index = [](const std::string& root, const std::string& children) {
        return "<" + root + " type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"P\">" + children + "</" + root + ">";
    };
    // The archives are put together by hand rather than through WriteTemplate, so that faulty ones
    // can be made. A failed ASSERT here leaves only the lambda; the test itself carries on.
    const auto save = [&](const std::string& file, const std::string& text, const std::vector<uint8_t>& picture = {}) {
        ZipWriter zip;
        ASSERT_TRUE(zip.Add("index.xml", text));
        if (!picture.empty()) {
            ASSERT_TRUE(zip.Add("template_thumb.png", picture));
        }
        ASSERT_TRUE(zip.Commit((root / "Projects" / "Templates" / file).string())) << zip.GetError();
    };
    // A picture header declaring 100000 x 100000 pixels, and a real 2 x 1 picture.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    gfx::Image small;
    small.w = 2;
    small.h = 1;
    // Two pixels by one, at four bytes each, make 8 bytes.
    small.rgba.assign(8, 200);
    // Written first but expected last: the list follows the file names, not the order of writing
    // or the template names.
    save("b-good.tst", index("Template", "<Name><![CDATA[Mystery: Start]]></Name><Description><![CDATA[Fog <b>and</b> lamps]]></Description>"),
         gfx::EncodePng(small));
    save("a-huge-picture.tst", index("Template", "<Name>Huge</Name><Description/>"), huge);
    // A sane picture header with megabytes of zeros behind it (a few kilobytes once deflated).
    std::vector<uint8_t> bloated = gfx::EncodePng(small);
    // 5 << 20 adds 5,242,880 bytes after a complete picture. The header still declares 2 x 1, so a
    // check of the dimensions passes and only the size of the file can rule it out.
    bloated.resize(bloated.size() + (5u << 20), 0);
    save("a2-bloated-picture.tst", index("Template", "<Name>Bloated</Name><Description/>"), bloated);
    // Each of these four files breaks one rule: a Project root, no Name, a description one
    // character over the limit, and a file that is no archive. An empty Description is allowed, as
    // the two templates above show.
    save("c-package.tst", index("Project", "<Name>Package</Name><Description/>"));
    save("d-no-name.tst", index("Template", "<Description>text</Description>"));
    save("e-long.tst", index("Template", "<Name>Long</Name><Description>" + std::string(tesProjectTemplate::kMaxDescription + 1, 'x') + "</Description>"));
    Write("Projects/Templates/f-not-a-zip.tst", "plain text");
    Write("Projects/Templates/g-other.zip", "not a template");

    LogCapture log;
    const std::vector<tesProjectTemplate::TemplateEntry> list =
        tesProjectTemplate::ListTemplates((root / "Projects" / "Templates").string());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Huge");
    // A bad picture costs the template only its thumbnail; the entry itself stays in the list.
    EXPECT_TRUE(list[0].thumbnailPng.empty());
    EXPECT_EQ(list[1].name, "Bloated");
    EXPECT_TRUE(list[1].thumbnailPng.empty()) << "a picture file above the cap is not shown";
    EXPECT_EQ(list[2].name, "Mystery: Start");
    EXPECT_EQ(list[2].description, "Fog <b>and</b> lamps");
    EXPECT_EQ(list[2].path, (root / "Projects" / "Templates" / "b-good.tst").string());
    EXPECT_EQ(list[2].thumbnailPng, gfx::EncodePng(small));
    for (const char* file : {"c-package.tst", "d-no-name.tst", "e-long.tst", "f-not-a-zip.tst"})
        EXPECT_TRUE(log.Has(std::string(file) + " left out")) << file;
    EXPECT_TRUE(tesProjectTemplate::ListTemplates((root / "missing").string()).empty());
}

} // namespace
