// Writing game packages: the index and the entries the runner reads, asset sources that must stay below the
// root, failures that keep the previous package, and external videos copied beside the package.
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "ProjectFolderFixture.h"
#include "packaging/PackageWriter.h"
#include "packaging/ProjectLoading.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "platform/gfx/Image.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectManager.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The parts are pasted in as they are, so callers must pass well-formed markup. The splash
// position checked further down depends on the default canvas of 800 by 600.
std::string Project(const std::string& resources, const std::string& story, const std::string& canvas = "800,600")
{
    return "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Packed\" uid=\"41\"><Settings canvas-size=\"" +
           canvas + "\"/><Resources>" + resources + "</Resources><Story>" + story + "</Story></Project>";
}

// A page showing one image of each texture named.
std::string PageUsing(const std::vector<std::string>& textures, const std::string& extra = "")
{
    // Each name serves both as the image's name and as its texture, and an empty list gives a
    // layer without images. The extra markup lands behind the scene but inside the page, where
    // transitions and actions belong.
    std::string images;
    for (const std::string& texture : textures) images += "<Image name=\"" + texture + "\" texture=\"" + texture + "\"/>";
    return "<Chapter name=\"One\"><Page name=\"First\" uid=\"100\"><Scene><Layer name=\"L\">" + images +
           "</Layer></Scene>" + extra + "</Page></Chapter>";
}

// Packs the story last opened into a package below the root and collects the progress calls. The
// progress list is not cleared between calls, so a test that packs twice sees both runs in it.
struct PackageWriterTest : ProjectFolderTest
{
    void SetUp() override
    {
        // MakeRoot empties the root first, so the extra folder has to be created after it.
        MakeRoot("package");
        std::filesystem::create_directories(root / "Assets" / "Pics");
    }
    // Returns the writer's own result, which is false as soon as a file had to be left out, even
    // when a package was written. The tests therefore check report.written as well, to tell an
    // incomplete package from none.
    bool Package(const std::string& relative, tesPackageWriter::Report& report, bool copyExternals = false,
                 bool keepGameUid = false)
    {
        tesPackageWriter::Options options;
        options.rootFolder = root.string();
        options.copyExternals = copyExternals;
        options.keepGameUid = keepGameUid;
        options.progress = [this](float fraction, const std::string& message) { progress.emplace_back(fraction, message); };
        return tesPackageWriter::WritePackage(app.GetStoryManager(), (root / relative).string(), options, report);
    }
    std::vector<std::pair<float, std::string>> progress;
};

TEST_F(PackageWriterTest, TheIndexComesFirstThenTheSplashPicturesThenEachAssetFileOnce)
{
    // The contents are plain text, not pictures: asset files go into the package byte for byte,
    // without being decoded.
    Write("Assets/Pics/sky.png", "sky bytes");
    Write("Assets/ground.png", "ground bytes");
    Write("Assets/other.png", "other bytes");
    // Each definition covers one case. "Sky" and "Sky again" name one file with different slashes
    // and must share an entry. "Ground" uses the src attribute. "Both" has a missing file in src,
    // which goes unreported because source is preferred. "Unused" has no file either, but no page
    // shows it, so it is neither packed nor missing.
    const std::string resources =
        R"(<Texture name="Sky" source="Assets\Pics\sky.png"/>)"
        R"(<Texture name="Sky again" source="Assets/Pics/sky.png"/>)"
        R"(<Texture name="Ground" src="Assets\ground.png"/>)"
        R"(<Texture name="Both" source="Assets\other.png" src="Assets\missing.png"/>)"
        R"(<Texture name="Unused" source="Assets\unused.png"/>)";
    Open(Project(resources, PageUsing({"Sky", "Sky again", "Ground", "Both"}, R"(<Transition type="cross" time="2"/>)") +
                                R"(<Chapter name="Two"><Page name="Later" uid="101"/></Chapter>)"));
    // A plain export gives the project a new uid, so the old one is kept here for comparison.
    const int32_t uidBefore = tesProjectManager::Get()->GetUID();

    tesPackageWriter::Report report;
    ASSERT_TRUE(Package("out.tsz", report)) << report.error;
    EXPECT_TRUE(report.written);
    EXPECT_TRUE(report.missing.empty());
    EXPECT_NE(tesProjectManager::Get()->GetUID(), uidBefore);

    auto zip = ZipReader::Open((root / "out.tsz").string());
    ASSERT_NE(zip, nullptr);
    // The asset files follow the order of their definitions' names, not of their paths: "Both"
    // brings other.png, "Ground" ground.png and "Sky" sky.png. "Sky again" adds nothing, as its
    // file is already there.
    EXPECT_EQ(zip->GetNames(),
              (std::vector<std::string>{"index.xml", "Assets/_Tessivo_logo.png", "Assets/_Tessivo_splash1.png",
                                        "Assets/_Tessivo_splash2.png", "Assets/other.png", "Assets/ground.png",
                                        "Assets/Pics/sky.png"}));
    EXPECT_EQ(Entry(*zip, "Assets/Pics/sky.png"), "sky bytes");
    EXPECT_EQ(Entry(*zip, "Assets/ground.png"), "ground bytes");
    const std::pair<const char*, gfx::Size> pictures[] = {{"Assets/_Tessivo_logo.png", {277, 75}},
                                                          {"Assets/_Tessivo_splash1.png", {92, 13}},
                                                          {"Assets/_Tessivo_splash2.png", {164, 21}}};
    // Only the size is compared, read from the packed bytes, which also shows that each entry is a
    // readable picture.
    for (const auto& [name, size] : pictures) {
        const std::string png = Entry(*zip, name);
        const auto info = gfx::ImageInfo(reinterpret_cast<const uint8_t*>(png.data()), png.size());
        ASSERT_TRUE(info.has_value()) << name;
        EXPECT_EQ(info->w, size.w) << name;
        EXPECT_EQ(info->h, size.h) << name;
    }

    // UTF-8 text with CR LF line ends and no declaration.
    const std::string text = Entry(*zip, "index.xml");
    // rfind with start 0 can only match at the very beginning, so a declaration or a byte order
    // mark in front would fail this.
    EXPECT_EQ(text.rfind("<Project ", 0), 0u);
    // Each line feed is found in turn and the character before it must be a carriage return; at >
    // 0 keeps the lookup from reaching before the text.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at " << at;
    hcXML index;
    ASSERT_TRUE(index.Parse(text));
    EXPECT_EQ(index.GetInt("uid"), tesProjectManager::Get()->GetUID());
    ASSERT_TRUE(index.EnterChild("Resources"));
    std::vector<std::string> names;
    ASSERT_TRUE(index.EnterFirstChild());
    // EnterFirstChild already stands on the first definition, so its name is taken before the
    // first step to the next.
    do names.push_back(index.GetString("name") + (index.GetBool("hidden") ? " (hidden)" : ""));
    while (index.NextElement());
    // Moving between siblings keeps the depth, so two calls are enough: one leaves the definition,
    // the other leaves Resources, and the cursor is back on Project for the story.
    index.Leave();
    index.Leave();
    EXPECT_EQ(names, (std::vector<std::string>{"_TESSIVO_LOGO_ (hidden)", "_TESSIVO_SPLASH1_ (hidden)",
                                               "_TESSIVO_SPLASH2_ (hidden)", "Both", "Ground", "Sky", "Sky again"}));

    // The splash chapter first; the author's first page fades in from it, the later chapter keeps its own.
    ASSERT_TRUE(index.EnterChild("Story"));
    ASSERT_TRUE(index.EnterChild("Chapter"));
    EXPECT_EQ(index.GetString("name"), "__SPLASH__");
    ASSERT_TRUE(index.EnterChild("Page"));
    EXPECT_EQ(index.GetString("uid"), "8");
    EXPECT_TRUE(index.GetBool("disable-save"));
    // The two splash pages hold uids 8 and 9. Pages of the author must not use these numbers,
    // which the renumbering test further down checks.
    ASSERT_TRUE(index.NextSibling("Page"));
    EXPECT_EQ(index.GetString("name"), "__SPLASH1__");
    EXPECT_EQ(index.GetString("uid"), "9");
    ASSERT_TRUE(index.EnterChild("Scene") && index.EnterChild("Layer") && index.EnterChildByName("Image", "created"));
    // The x value is half of the 800 pixel canvas width, so it follows the size given by Project.
    EXPECT_EQ(index.GetString("position"), "400,236");
    // Four steps lead out of Image, Layer, Scene and Page, back to the splash chapter, so that the
    // next chapter is looked for among its siblings.
    index.Leave();
    index.Leave();
    index.Leave();
    index.Leave();
    ASSERT_TRUE(index.NextSibling("Chapter"));
    EXPECT_EQ(index.GetString("name"), "One");
    ASSERT_TRUE(index.EnterChild("Page") && index.EnterChild("Transition"));
    // The author's page was written with a "cross" transition. Finding "color" here, and exactly
    // one transition on the page below, shows that it was replaced and not joined by a second.
    EXPECT_EQ(index.GetString("type"), "color");
    // The default of true makes a missing pause attribute fail too: the value must be written out
    // as false.
    EXPECT_FALSE(index.GetBool("pause", true));
    EXPECT_EQ(index.CountChildren("Transition"), 0);
    index.Leave();
    EXPECT_EQ(index.CountChildren("Transition"), 1);
    index.Leave();

    // Progress: the splash, the compression, then one step per definition up to the whole.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().second, "Creating splash screen");
    EXPECT_FLOAT_EQ(progress.back().first, 1.0f);
}

TEST_F(PackageWriterTest, SourcesOutsideTheRootMissingUnreadableOrHugeAreLeftOutAndReported)
{
    Write("Assets/Pics/good.png", "good");
    Write("secret.txt", "not for the package");
    // A sparse file just above what a package may hold per file.
    {
        // The inner block closes the new file before its length is set.
        std::ofstream huge(root / "Assets" / "huge.png", std::ios::binary);
    }
    // One byte above the limit is enough to be refused, and setting the length spares writing half
    // a gigabyte.
    fs::resize_file(root / "Assets" / "huge.png", ZipReader::kEntryCap + 1);
    const std::string absolute = (root / "secret.txt").string();
    struct Case
    {
        const char* name;
        std::string source;
        const char* logged;
    };
    // The absolute path and "Assets/../secret.txt" both end at a file inside the root and are
    // refused all the same, so the form of the path counts and not just where it leads. A folder
    // is reported like a missing file, although it exists.
    const Case cases[] = {
        {"Absolute", absolute, "asset files must lie below the root folder"},
        {"Climbing", "..\\secret.txt", "asset files must lie below the root folder"},
        {"Climbing back", "Assets/../secret.txt", "asset files must lie below the root folder"},
        {"Missing", "Assets\\Pics\\missing.png", "no such file"},
        {"Folder", "Assets\\Pics", "no such file"},
        {"Huge", "Assets\\huge.png", "a package holds files of at most 512 MB"},
    };
    std::string resources = R"(<Texture name="Good" source="Assets\Pics\good.png"/>)";
    std::vector<std::string> used{"Good"};
    for (const Case& c : cases) {
        // Each bad texture is also shown on the page, because definitions that no page uses are
        // not packed and would not be reported.
        resources += "<Texture name=\"" + std::string(c.name) + "\" source=\"" + c.source + "\"/>";
        used.push_back(c.name);
    }
    Open(Project(resources, PageUsing(used)));

    LogCapture log;
    tesPackageWriter::Report report;
    // Files left out make the result false, yet the package itself is written with what could be
    // read.
    EXPECT_FALSE(Package("out.tsz", report));
    EXPECT_TRUE(report.written) << report.error;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.push_back(c.source);
        EXPECT_TRUE(log.Has(hcDebug::Warning, c.source + ": " + c.logged)) << c.name;
    }
    // Both lists are sorted, so the order in which the writer meets the files does not matter
    // here.
    std::sort(expected.begin(), expected.end());
    std::sort(report.missing.begin(), report.missing.end());
    EXPECT_EQ(report.missing, expected);

    auto zip = ZipReader::Open((root / "out.tsz").string());
    ASSERT_NE(zip, nullptr);
    const std::vector<std::string> names = zip->GetNames();
    // The five entries are index.xml, the three splash pictures and good.png.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names.back(), "Assets/Pics/good.png");
    // Comparing contents instead of names also catches the outside file if it were stored under
    // another name.
    for (const std::string& name : names) EXPECT_NE(Entry(*zip, name), "not for the package") << name;
}

TEST_F(PackageWriterTest, AssetsOfLoadedArchivesComeFromTheirArchive)
{
    ZipWriter library;
    // The source uses a backslash while the entry below uses a slash; both must lead to the same
    // file.
    ASSERT_TRUE(library.Add("index.xml", std::string(R"(<Resources><Texture name="Packed sky" source="Skies\packed.png"/></Resources>)")));
    ASSERT_TRUE(library.Add("Skies/packed.png", std::string("archived bytes")));
    ASSERT_TRUE(library.Commit((root / "Assets" / "Skies.zip").string())) << library.GetError();
    hcAssetManager::Get()->SetExternalAssetProvider(new tesArchivedAssetProvider());
    tesProjectLoading::LoadAssetFolder((root / "Assets").string());
    // The project defines no textures of its own and there is no Skies folder on disk, so both the
    // definition and the bytes can only come from the archive.
    Open(Project("", PageUsing({"Packed sky"})));

    tesPackageWriter::Report report;
    ASSERT_TRUE(Package("out.tsz", report)) << report.error;
    auto zip = ZipReader::Open((root / "out.tsz").string());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(Entry(*zip, "Skies/packed.png"), "archived bytes");
}

TEST_F(PackageWriterTest, APackageThatCannotBeWrittenKeepsTheOldOneAndAReaderOfTheOldOneReadsOn)
{
    // Bytes that do not compress, so that the package is larger than the full disk below allows.
    std::string noise(20000, '\0');
    // The fixed seed gives the same bytes on each run. The top eight bits of the state are taken
    // because the low bits of such a generator repeat after a few steps.
    uint32_t state = 12345;
    for (char& c : noise) c = char((state = state * 1103515245u + 12345u) >> 24);
    Write("Assets/Pics/sky.png", noise);
    Open(Project(R"(<Texture name="Sky" source="Assets\Pics\sky.png"/>)", PageUsing({"Sky"})));
    tesPackageWriter::Report report;
    // The writer does not create the output folder: without it the call fails, writes nothing and
    // gives a reason.
    EXPECT_FALSE(Package("Temp/preview.tsz", report)) << "no Temp folder yet";
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.error.empty());

    fs::create_directories(root / "Temp");
    ASSERT_TRUE(Package("Temp/preview.tsz", report)) << report.error;
    // Opens the file anew on each call, so it shows what the path holds at that moment.
    const auto readOld = [&] {
        std::ifstream in(root / "Temp" / "preview.tsz", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string old = readOld();
    // A runner playing the old package holds it open while the next one is written.
    auto reading = ZipReader::Open((root / "Temp" / "preview.tsz").string());
    ASSERT_NE(reading, nullptr);

    {
        // The limit of 4096 bytes is far below the 20000 bytes of noise, so writing breaks off
        // midway. The block keeps the limit to this one call.
        FileSizeLimit full(4096);
        EXPECT_FALSE(Package("Temp/preview.tsz", report));
    }
    EXPECT_FALSE(report.written);
    EXPECT_EQ(readOld(), old);
    // One entry in the folder means that the failed attempt left no partial file beside the old
    // package.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Temp"), fs::directory_iterator()), 1);

    // A folder already stands under the output name, which a package cannot replace, so this call
    // must fail as well.
    fs::create_directories(root / "Temp" / "folder.tsz");
    EXPECT_FALSE(Package("Temp/folder.tsz", report));
    EXPECT_FALSE(report.written);

    Write("Assets/Pics/sky.png", "the sky changed");
    ASSERT_TRUE(Package("Temp/preview.tsz", report)) << report.error;
    // The reader opened before the change still gets the old bytes. That works only if the new
    // package takes the place of the old file; writing into the same file would change the data
    // under the reader.
    EXPECT_EQ(Entry(*reading, "Assets/Pics/sky.png"), noise);
    auto fresh = ZipReader::Open((root / "Temp" / "preview.tsz").string());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Entry(*fresh, "Assets/Pics/sky.png"), "the sky changed");
}

TEST_F(PackageWriterTest, ExternalVideosAreCopiedBesideThePackageAndNeverOutsideIt)
{
    Write("Videos/intro.ogv", "intro video");
    Write("secret.ogv", "outside");
    fs::create_directories(root / "Export");
    fs::create_directories(root / "Elsewhere");
    Write("Linked/clip.ogv", "clip");
    // A folder of the output folder that leads outside it.
    fs::create_directory_symlink(root / "Elsewhere", root / "Export" / "Linked");
    // In order: a video that can be copied, two paths that climb with "..", one whose target
    // folder is a link leading out of Export, and one that does not exist.
    const char* const videos[] = {"Videos\\intro.ogv", "../secret.ogv", "Videos\\..\\..\\secret.ogv",
                                  "Linked\\clip.ogv", "Videos\\gone.ogv"};
    std::string actions;
    // External files are found through the story's playvideo actions, not through the resources.
    for (const char* video : videos) actions += std::string("<Action type=\"playvideo\" filename=\"") + video + "\"/>";
    Open(Project("", PageUsing({}, actions)));

    LogCapture log;
    tesPackageWriter::Report report;
    // Four of the five videos fail, so the result is false, but the package is still written.
    EXPECT_FALSE(Package("Export/game.tsz", report, true));
    EXPECT_TRUE(report.written);
    std::ifstream copied(root / "Export" / "Videos" / "intro.ogv", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copied)), {}), "intro video");
    EXPECT_TRUE(log.Has(hcDebug::Info, "Copied external resource Videos\\intro.ogv"));
    // A path that climbs is logged as an error, while a video that is merely absent, further down,
    // is only a warning.
    for (const char* climbing : {"../secret.ogv", "Videos\\..\\..\\secret.ogv"})
        EXPECT_TRUE(log.Has(hcDebug::Error, std::string("(\"") + climbing + "\"). File path must not contain \"..\""))
            << climbing;
    EXPECT_TRUE(log.Has(hcDebug::Error, "(\"Linked\\clip.ogv\"). It would be written outside"));
    EXPECT_TRUE(log.Has(hcDebug::Warning, "(\"Videos\\gone.ogv\"). File not found"));
    // The source clip exists and could be read, so only the check of the target keeps it from
    // being written through the link.
    EXPECT_FALSE(fs::exists(root / "Elsewhere" / "clip.ogv"));
    std::vector<std::string> missing = report.missing;
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (std::vector<std::string>{"../secret.ogv", "Linked\\clip.ogv", "Videos\\..\\..\\secret.ogv",
                                                 "Videos\\gone.ogv"}));

    // A second export skips what is there already; without copying every external is reported as not exported.
    fs::remove(root / "Export" / "Linked");
    // Opening another project replaces the story, so only the intro video, copied by the first
    // export, is asked for now.
    Open(Project("", PageUsing({}, "<Action type=\"playvideo\" filename=\"Videos\\intro.ogv\"/>")));
    LogCapture again;
    // A video that is already there is skipped and does not count as a failure.
    EXPECT_TRUE(Package("Export/game.tsz", report, true));
    EXPECT_TRUE(again.Has(hcDebug::Info, "Skipping file: \"Videos\\intro.ogv\""));
    LogCapture preview;
    // Without copying, the video is mentioned in a warning but the result stays true, unlike for a
    // video that could not be copied.
    EXPECT_TRUE(Package("Export/game.tsz", report, false));
    EXPECT_TRUE(preview.Has(hcDebug::Warning, "External resource (\"Videos\\intro.ogv\") was not exported"));
}

TEST_F(PackageWriterTest, StoryPagesWithLowUidsAreRenumberedSoTheSplashPagesStayUnique)
{
    // Uids 8 and 9 clash with the splash pages and 2 lies below them. The goto points at page 9,
    // so it has to change together with that page.
    Open(Project("", R"(<Chapter name="One"><Page name="Eight" uid="8"><Action type="goto" page-uid="9"/></Page>)"
                     R"(<Page name="Nine" uid="9"/><Page name="Next" uid="2"/></Chapter>)"));
    tesPackageWriter::Report report;
    ASSERT_TRUE(Package("out.tsz", report)) << report.error;
    auto zip = ZipReader::Open((root / "out.tsz").string());
    ASSERT_NE(zip, nullptr);
    hcXML index;
    ASSERT_TRUE(index.Parse(Entry(*zip, "index.xml")));
    ASSERT_TRUE(index.EnterChild("Story"));
    std::vector<std::string> uids;
    std::string nine, target;
    ASSERT_TRUE(index.EnterChild("Chapter"));
    do {
        // In a do loop, continue goes on to the condition, so a chapter without pages is passed
        // over and the search moves to the next one.
        if (!index.EnterChild("Page")) continue;
        do {
            uids.push_back(index.GetString("uid"));
            if (index.GetString("name") == "Nine") nine = index.GetString("uid");
            if (index.EnterChild("Action")) {
                // Later actions overwrite earlier ones. The splash chapter comes first, so the
                // value left at the end is that of the author's goto.
                target = index.GetString("page-uid");
                index.Leave();
            }
        } while (index.NextSibling("Page"));
        index.Leave();
    } while (index.NextSibling("Chapter"));
    // Two splash pages and the three of the author.
    ASSERT_EQ(uids.size(), 5u);
    std::vector<std::string> unique = uids;
    std::sort(unique.begin(), unique.end());
    // std::unique only drops equal neighbours, so the copy is sorted first; the original order is
    // still needed for the checks below.
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "uids repeat";
    EXPECT_EQ(uids[0], "8");
    EXPECT_EQ(uids[1], "9");
    for (size_t i = 2; i < uids.size(); ++i) EXPECT_GE(std::stoul(uids[i]), 10u) << i;
    // A goto left at 9 would now lead to the second splash page instead of "Nine".
    EXPECT_EQ(target, nine);
}

} // namespace

namespace {

TEST_F(PackageWriterTest, TheExportSettingsOfAProjectFileStayOutOfThePackage)
{
    std::string project = Project("", PageUsing({}));
    // The settings go in front of the resources, as children of Project. The author's name is an
    // ordinary entry and must survive, while the two export entries, one of them a path on the
    // exporting machine, must not.
    project.insert(project.find("<Resources>"), "<Meta name=\"Author\">Ada</Meta>"
                                                "<Meta name=\"Settings.Export.IconFilename\">/home/ada/icon.ico</Meta>"
                                                "<Meta name=\"Settings.Export.ShouldCompile\">1</Meta>");
    Open(project);
    tesPackageWriter::Report report;
    ASSERT_TRUE(Package("out.tsz", report)) << report.error;
    auto zip = ZipReader::Open((root / "out.tsz").string());
    ASSERT_NE(zip, nullptr);
    const std::string index = Entry(*zip, "index.xml");
    EXPECT_NE(index.find("Ada"), std::string::npos);
    EXPECT_EQ(index.find("Settings.Export"), std::string::npos) << index;
}

// Games exported from one project carry one uid, kept in the project file (read back from it) and out of
// the package; the project's own uid and other packages are left alone.
TEST_F(PackageWriterTest, ExportedGamesKeepTheProjectsGameUid)
{
    // Packs once and returns the uid found in the package's index; made tells whether this export
    // had to create the game uid. The checks are EXPECT because the lambda returns a value, and a
    // package that cannot be opened gives an empty text.
    const auto packageUid = [this](bool keep, bool& made) {
        tesPackageWriter::Report report;
        EXPECT_TRUE(Package("out.tsz", report, false, keep)) << report.error;
        made = report.gameUidMade;
        auto zip = ZipReader::Open((root / "out.tsz").string());
        const std::string text = zip ? Entry(*zip, "index.xml") : std::string();
        EXPECT_EQ(text.find("Settings.Export"), std::string::npos) << text;
        hcXML index;
        EXPECT_TRUE(index.Parse(text));
        return index.GetInt("uid");
    };
    Open(Project("", PageUsing({})));
    bool made = false;
    const int32_t projectUid = tesProjectManager::Get()->GetUID();
    const int32_t game = packageUid(true, made);
    EXPECT_TRUE(made);
    // With the game uid kept, the export leaves the project's uid alone, whereas a plain export
    // changes it.
    EXPECT_EQ(tesProjectManager::Get()->GetUID(), projectUid);
    EXPECT_NE(game, projectUid);
    // The second export finds the uid made by the first and uses it again, so made is false this
    // time.
    EXPECT_EQ(packageUid(true, made), game);
    EXPECT_FALSE(made);
    EXPECT_NE(packageUid(false, made), game) << "a test-play package takes a fresh uid";

    // The project file keeps the setting; opened again, the next export carries the same uid.
    hcXML saved("Project");
    // The written text holds the project's settings; the story is added by hand below, right
    // behind the first tag.
    ASSERT_TRUE(tesProjectManager::Get()->Write(&saved, false));
    std::string text = saved.ToString();
    text.insert(text.find('>') + 1, "<Story>" + PageUsing({}) + "</Story>");
    Open(text);
    // The same uid after reopening shows that it came from the project text, and that the plain
    // export in between did not overwrite it.
    EXPECT_EQ(packageUid(true, made), game);
    EXPECT_FALSE(made);
}

} // namespace
