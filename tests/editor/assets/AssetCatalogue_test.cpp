// The asset browsers' tree models and thumbnails without windows: folders, kinds, classes, hidden assets and
// filters of "All assets" and "Used"; where a thumbnail comes from in a picture, and which files are refused.
#include "editor/panes/assets/AssetCatalogue.h"
#include "editor/panes/assets/AssetThumbnail.h"
#include "engine/core/hcXML.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The records are wrapped in a "Resources" element because several top-level elements are no XML
// document. EXPECT is used since ASSERT cannot appear in a function that returns a value.
std::vector<AssetRecord> Records(const std::string& body)
{
    hcXML xml;
    EXPECT_TRUE(xml.ParseBody("Resources", body));
    return ReadAssetRecords(xml);
}

// Keeps the order of the children, so comparisons with the result test sorting as well as content.
std::vector<std::string> Texts(const AssetTree& tree, uint32_t node)
{
    std::vector<std::string> texts;
    for (uint32_t child : tree.Node(node).children) texts.push_back(tree.Node(child).text);
    return texts;
}

// Node 0 is the root and no one's child, so 0 can mean "not found". Of several children with the
// same text the first is returned.
uint32_t Child(const AssetTree& tree, uint32_t node, const std::string& text)
{
    for (uint32_t child : tree.Node(node).children)
        if (tree.Node(child).text == text) return child;
    return 0;
}

// "a\b\c" from the root down.
uint32_t At(const AssetTree& tree, const std::vector<std::string>& path)
{
    uint32_t node = 0;
    for (const std::string& text : path) {
        node = Child(tree, node, text);
        // Without this stop the next step would search from the root again and could find an
        // unrelated folder.
        if (node == 0) return 0;
    }
    return node;
}

// One record or more for each rule: classes in odd letter case, audio without a class, a hidden
// texture, a repeated name, an empty and a missing name, a prefab inside another, and a kind
// ("Shape") that the library has no folder for.
const char* const kLibrary =
    R"(<Texture name="forest" source="a.png"><Meta class="Background"/></Texture>)"
    R"(<Audio name="theme" source="t.wav"><Meta class="BgM"/></Audio>)"
    R"(<Audio name="click" source="c.wav"/>)"
    R"(<Image name="Mira"><Meta class="actor"/></Image>)"
    R"(<Image name="Sign"/>)"
    R"(<Texture name="secret" source="s.png" hidden="true"/>)"
    R"(<Texture name="tree" source="tree.png"/>)"
    R"(<Texture name="tree" source="other.png"/>)"
    R"(<Texture name="" source="x.png"/>)"
    R"(<Texture source="y.png"/>)"
    R"(<Prefab name="HUD"><Prefab name="Bar"/></Prefab>)"
    R"(<Prefab name="Bar"/>)"
    R"(<Script name="Logic"/>)"
    R"(<Font name="Serif"/>)"
    R"(<Shape name="Star"/>)";

} // namespace

TEST(AssetCatalogue, LibraryAndProjectLayouts)
{
    const std::vector<AssetRecord> records = Records(kLibrary);
    AssetTree library;
    PopulateLibraryTree(library, records);
    // The top folders have a fixed order, not an alphabetical one. "Star" appears nowhere among
    // them.
    EXPECT_EQ(Texts(library, 0), (std::vector<std::string>{"Actors", "Backgrounds", "Objects", "Fonts", "Audio",
                                                           "Scripts", "Textures", "Prefabs"}));
    EXPECT_EQ(Texts(library, At(library, {"Actors"})), (std::vector<std::string>{"Mira"}));
    EXPECT_EQ(library.Node(At(library, {"Actors", "Mira"})).image, 6);
    EXPECT_EQ(Texts(library, At(library, {"Backgrounds"})), (std::vector<std::string>{"forest"}));
    EXPECT_EQ(Texts(library, At(library, {"Objects"})), (std::vector<std::string>{"Sign"}));
    // The native text object comes first and has no record behind it; the tree adds it itself.
    EXPECT_EQ(Texts(library, At(library, {"Fonts"})), (std::vector<std::string>{kNativeTextObject, "Serif"}));
    EXPECT_EQ(library.Node(At(library, {"Fonts", kNativeTextObject})).kind, "SystemText");
    // "click" has no class and sits directly under "Audio". The class folders follow even when
    // empty, as "Effects" and "Vocals" are here.
    EXPECT_EQ(Texts(library, At(library, {"Audio"})),
              (std::vector<std::string>{"click", "BGM", "Effects", "Vocals"}));
    EXPECT_EQ(Texts(library, At(library, {"Audio", "BGM"})), (std::vector<std::string>{"theme"}));
    // The hidden texture, the unnamed ones and the second "tree" are left out.
    EXPECT_EQ(Texts(library, At(library, {"Textures"})), (std::vector<std::string>{"tree"}));
    // The "Bar" nested in "HUD" gets no item of its own; the one listed is the separate record.
    EXPECT_EQ(Texts(library, At(library, {"Prefabs"})), (std::vector<std::string>{"Bar", "HUD"}));
    // The image tells the two apart: "HUD" holds another prefab, "Bar" holds none.
    EXPECT_EQ(library.Node(At(library, {"Prefabs", "HUD"})).image, 25);
    EXPECT_EQ(library.Node(At(library, {"Prefabs", "Bar"})).image, 17);
    // A texture is listed as a resource, an object as a template.
    EXPECT_EQ(library.Node(At(library, {"Textures", "tree"})).type, kAssetResource);
    EXPECT_EQ(library.Node(At(library, {"Objects", "Sign"})).type, kAssetTemplate);
    EXPECT_FALSE(library.Node(At(library, {"Textures"})).expand);

    AssetTree project;
    PopulateProjectTree(project, records);
    // The project's layout groups by kind and ignores the class: "forest" is under "Textures" and
    // "Mira" under "Objects". What has no folder of its own goes to "Resources".
    EXPECT_EQ(Texts(project, 0),
              (std::vector<std::string>{"Objects", "Textures", "Fonts", "Audio", "Resources"}));
    // Hidden assets are listed here, and image 13 marks them, as the next line shows.
    EXPECT_EQ(Texts(project, At(project, {"Textures"})), (std::vector<std::string>{"forest", "secret", "tree"}));
    EXPECT_EQ(project.Node(At(project, {"Textures", "secret"})).image, 13);
    EXPECT_EQ(Texts(project, At(project, {"Objects"})), (std::vector<std::string>{"Mira", "Sign"}));
    EXPECT_EQ(Texts(project, At(project, {"Resources"})), (std::vector<std::string>{"Star"}));
    EXPECT_TRUE(project.Node(At(project, {"Textures"})).expand);
    // The script has no folder in this layout; At answers 0 for a path that does not exist.
    EXPECT_EQ(At(project, {"Scripts"}), 0u);
}

TEST(AssetCatalogue, ItemsFollowTheKeysInByteOrder)
{
    // Keys are name, a dot and the tag: capitals first, "a-x" before "a" before "a0", and one name in two
    // kinds of one folder ordered by the tag; the records come in no order.
    const std::vector<AssetRecord> records =
        Records(R"(<Image name="b"/><Image name="a0"/><Text name="a"/><Image name="a"/><Image name="a-x"/>)"
                R"(<Image name="B"/><Image name="Z"/>)"
                R"(<Texture name="t" source="1.png" hidden="true"/><Texture name="t" source="2.png"/>)");
    AssetTree library;
    PopulateLibraryTree(library, records);
    const uint32_t objects = At(library, {"Objects"});
    // The dot in the key decides the order: "-" (0x2D) sorts before "." (0x2E), and "." before "0"
    // (0x30), so "a-x.Image" precedes "a.Image", which precedes "a0.Image".
    EXPECT_EQ(Texts(library, objects), (std::vector<std::string>{"B", "Z", "a-x", "a", "a", "a0", "b"}));
    // Both items are called "a", and Child would return the first each time, so they are reached
    // by index.
    EXPECT_EQ(library.Node(library.Node(objects).children[3]).kind, "Image");
    EXPECT_EQ(library.Node(library.Node(objects).children[4]).kind, "Text");
    // Of one key the first record that passes the folder's rules is listed: the hidden one only in "Used".
    EXPECT_EQ(Texts(library, At(library, {"Textures"})), (std::vector<std::string>{"t"}));
    // The picture reveals which record was taken: 3 for the visible texture, 13 in the project
    // tree for the hidden one that comes first.
    EXPECT_EQ(library.Node(Child(library, At(library, {"Textures"}), "t")).image, 3);
    AssetTree project;
    PopulateProjectTree(project, records);
    EXPECT_EQ(Texts(project, At(project, {"Textures"})), (std::vector<std::string>{"t"}));
    EXPECT_EQ(project.Node(Child(project, At(project, {"Textures"}), "t")).image, 13);
}

TEST(AssetCatalogue, FiltersWrittenAnyWayShareOneFolder)
{
    // Separators, letter case, blanks and empty levels do not make folders of their own.
    const std::vector<AssetRecord> records = Records(
        R"(<Texture name="a" filter="Sample/Night"/>)"
        R"(<Texture name="b" filter="\sample\night\"/>)"
        R"(<Texture name="c" filter=" SAMPLE \\ Night "/>)"
        R"(<Texture name="d" filter="sample"/>)"
        R"(<Texture name="e" filter="Sample\Day"/>)"
        R"(<Texture name="f"/>)");
    AssetTree tree;
    PopulateLibraryTree(tree, records);
    const uint32_t textures = At(tree, {"Textures"});
    // A folder is written as the filter that made it first (by filter, letter case ignored): "sample" from "d".
    EXPECT_EQ(Texts(tree, textures), (std::vector<std::string>{"sample", "f"}));
    // Folders come before items, so "d", whose filter ends at this level, follows both subfolders.
    EXPECT_EQ(Texts(tree, At(tree, {"Textures", "sample"})), (std::vector<std::string>{"Day", "Night", "d"}));
    // "c" arrives here although its filter has two separators in a row (the raw string keeps
    // both): the empty level between them is dropped and the blanks around each name are cut.
    EXPECT_EQ(Texts(tree, At(tree, {"Textures", "sample", "Night"})), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Texts(tree, At(tree, {"Textures", "sample", "Day"})), (std::vector<std::string>{"e"}));
}

TEST(AssetCatalogue, DeepFiltersAreCappedAndLogged)
{
    std::string filter;
    // Builds "\L0\L1\L2" and so on, 5000 levels in one filter.
    for (int i = 0; i < 5000; ++i) filter += "\\L" + std::to_string(i);
    LogCapture log;
    AssetTree tree;
    PopulateLibraryTree(tree, Records("<Texture name=\"deep\" filter=\"" + filter + "\"/>"));
    uint32_t node = At(tree, {"Textures"});
    size_t depth = 0;
    // Follows the first child while it is a folder and ends at the item, so depth counts the
    // folders below "Textures".
    while (!tree.Node(node).children.empty() && tree.Node(tree.Node(node).children[0]).type == kAssetFolder) {
        node = tree.Node(node).children[0];
        ++depth;
    }
    EXPECT_EQ(depth, kMaxFolderDepth);
    // The asset is not lost: it ends up in the deepest folder that is allowed.
    EXPECT_EQ(Texts(tree, node), (std::vector<std::string>{"deep"}));
    EXPECT_TRUE(log.Has(1, "nested deeper than 16 folders"));
}

// Each row gives the source size, the expected source rectangle and the size of the result. A
// picture with a side over 48 is scaled until its shorter side is 48, then cut to a square. For
// 100 x 50 the factor is 0.96, so the cut at 24 lies at 24 / 0.96 = 25 in the source and spans 48
// / 0.96 = 50 pixels.
TEST(AssetThumbnail, LayoutTakesTheMiddleOrTheTopInSourcePixels)
{
    struct Case
    {
        int w, h;
        double x, y, sw, sh;
        int width, height;
    } cases[] = {
        {100, 50, 25, 0, 50, 50, 48, 48},        // scaled to 96 x 48, middle from x = 24
        {50, 100, 0, 0, 50, 50, 48, 48},         // scaled to 48 x 96, top
        {30, 40, 0, 0, 30, 40, 30, 40},          // small: unchanged
        {1, 20000, 0, 0, 1, 1, 48, 48},          // one source pixel, no huge copy
        {20000, 1, 9999.5, 0, 1, 1, 48, 48},     // the middle pixel of a line
        {48, 48, 0, 0, 48, 48, 48, 48},
    };
    // The start of 9999.5 comes from (20000 - 1) / 2. Fractions like this are why the rectangle is
    // compared with a tolerance.
    for (const Case& c : cases) {
        const ThumbnailLayout layout = LayoutThumbnail(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_NEAR(layout.sourceX, c.x, 0.01);
        EXPECT_NEAR(layout.sourceY, c.y, 0.01);
        EXPECT_NEAR(layout.sourceW, c.sw, 0.01);
        EXPECT_NEAR(layout.sourceH, c.sh, 0.01);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
    }
}

TEST(AssetThumbnail, PictureShowsTheMiddleOfAWideImage)
{
    // Red grows with the column: the picture's first column shows source columns 25 and 26, its last 73 and 74.
    gfx::Image image;
    image.w = 100;
    image.h = 50;
    image.rgba.resize(100 * 50 * 4);
    // Red is twice the column, at most 198, so it fits its byte and names the column it came from.
    // Blue is the same everywhere.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) image.SetPixelArgb(x, y, 0xFF000000u | uint32_t(x * 2) << 16 | 0x40);
    const gfx::Image picture = MakeThumbnail(image);
    ASSERT_EQ(picture.w, 48);
    ASSERT_EQ(picture.h, 48);
    // Columns 25 and 26 have red 50 and 52, so 51 give or take 1 accepts any mix of them; at the
    // other edge 73 and 74 have 146 and 148.
    EXPECT_NEAR(int(picture.PixelArgb(0, 10) >> 16 & 0xFF), 51, 1);
    EXPECT_NEAR(int(picture.PixelArgb(47, 40) >> 16 & 0xFF), 147, 1);
    // Blending equal values must return the same value, so blue is compared exactly.
    EXPECT_EQ(picture.PixelArgb(20, 20) & 0xFF, 0x40u);
}

TEST(AssetThumbnail, OnlyPictureFilesInsideTheRootAreRead)
{
    // The process number in both names keeps test runs at the same time from sharing files.
    const fs::path root = fs::temp_directory_path() / ("thumbs-" + std::to_string(getpid()));
    const fs::path outside = fs::temp_directory_path() / ("thumbs-out-" + std::to_string(getpid()) + ".png");
    fs::create_directories(root / "Assets" / "Pics");
    gfx::Image image;
    image.w = 60;
    image.h = 30;
    image.rgba.assign(60 * 30 * 4, 200);
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    auto write = [](const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const std::string pngBytes(png.begin(), png.end());
    write(root / "Assets" / "Pics" / "Forest Night.PNG", pngBytes);
    // A valid picture, so when it is refused below, the reason is its place and not its content.
    write(outside, pngBytes);
    write(root / "Assets" / "Pics" / "fake.png", "not a picture");
    // A PNG header declaring 20000 x 20000 pixels in a few bytes.
    std::string bomb = pngBytes.substr(0, 33);
    // 0x4E20 is 20000, high byte first. Width and height start at byte 16, after the signature and
    // the chunk's length and type. Decoded at four bytes a pixel, such a picture would take 1.6
    // billion bytes.
    const unsigned char big[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
    bomb.replace(16, 8, reinterpret_cast<const char*>(big), 8);
    write(root / "Assets" / "Pics" / "bomb.png", bomb + std::string(4096, '\0'));
    // Opening a pipe for reading normally blocks until someone writes to it, so a loader that just
    // opened this one would hang the test.
    ASSERT_EQ(mkfifo((root / "Assets" / "Pics" / "pipe.png").c_str(), 0600), 0);
    // The link lies inside the root but its target does not; the target decides.
    fs::create_symlink(outside, root / "Assets" / "Pics" / "link.png");

    // A stored path with capitals and "\" separators, found whatever the case in the markup.
    std::string problem;
    auto picture = LoadThumbnailFile(root.string(), "Assets\\Pics\\Forest Night.PNG", &problem);
    ASSERT_TRUE(picture) << problem;
    // The source is 60 x 30, so one side is over 48 and the picture is scaled and cut.
    EXPECT_EQ(picture->w, 48);
    EXPECT_TRUE(LoadThumbnailFile(root.string(), "assets\\pics\\forest night.png"));

    // The name alone admits nothing: the first four end in ".png" and exist, yet fail for their
    // content, declared size, file type or target. The paths with ".." lead out of the root.
    const char* refused[] = {"Assets/Pics/fake.png", "Assets/Pics/bomb.png", "Assets/Pics/pipe.png",
                             "Assets/Pics/link.png", "../" , "Assets/../../x.png", "Assets/Pics/Forest Night.dds"};
    for (const char* stored : refused) EXPECT_FALSE(LoadThumbnailFile(root.string(), stored)) << stored;
    EXPECT_FALSE(LoadThumbnailFile(root.string(), outside.string())) << "absolute path";

    // With an error code these calls do not throw, so a failed clean-up does not fail the test.
    std::error_code error;
    fs::remove_all(root, error);
    fs::remove(outside, error);
}
