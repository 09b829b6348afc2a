/*
 * Gives image tests a private folder of generated PNG textures, an asset library that names them
 * and an off-screen device to draw on. SetUp writes the files, starts the device and then defines
 * the textures, so markup passed to Build can refer to them by name. Build replaces the scene,
 * Frame draws it and stores the pixels in image, and At reads from that copy, so a change to the
 * scene shows only after another Frame. TearDown releases the scene before the assets and the
 * device.
 */
#include "ImageSceneFixture.h"

#include <fstream>
#include <unistd.h>

namespace scenetest {

// Calls argb once per pixel, row by row. The buffer takes 4 bytes per pixel and must have its full
// size before SetPixelArgb writes into it; the size is computed in size_t so that large pictures
// do not overflow int.
gfx::Image MakePicture(int w, int h, const std::function<uint32_t(int x, int y)>& argb)
{
    gfx::Image picture;
    picture.w = w;
    picture.h = h;
    picture.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.SetPixelArgb(x, y, argb(x, y));
    return picture;
}

namespace {

// The folder must exist, since ofstream does not create it. The temporary stream closes at the end
// of the statement, so the file is complete when the function returns.
void WritePng(const std::filesystem::path& path, const gfx::Image& picture)
{
    const std::vector<uint8_t> png = gfx::EncodePng(picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

uint32_t Solid(uint32_t argb, int, int) { return argb; }

// Sources are relative to the root folder set in SetUp. The two "Blink" frames are the left and
// right 4x4 halves of the 8x4 sheet, blue and then yellow.
const char* kLibrary = R"(<Resources>
    <Texture name="White" source="Assets\Textures\white.png"/>
    <Texture name="Grey" source="Assets\Textures\grey.png"/>
    <Texture name="Green" source="Assets\Textures\green.png"/>
    <Texture name="DarkRed" source="Assets\Textures\darkred.png"/>
    <Texture name="Split" source="Assets\Textures\split.png"/>
    <Texture name="HalfAlpha" source="Assets\Textures\halfalpha.png"/>
    <Texture name="Sheet" source="Assets\Textures\sheet.png"/>
    <Shape name="Wedge" type="list">
        <Point coord="0,0,0"/>
        <Point coord="10,0,0"/>
        <Point coord="0,10,0"/>
    </Shape>
    <Animation name="Blink" time="0.5" texture="Sheet">
        <Frame rect="0,0,4,4"/>
        <Frame rect="4,0,4,4"/>
    </Animation>
</Resources>)";

} // namespace

void ImageScene::SetUp()
{
    RegisterTestKinds();
    RegisterBuiltInResourceKinds();
    // The process id keeps test processes that run at the same time out of each other's folder;
    // leftovers under the same name are removed first.
    root = std::filesystem::path(::testing::TempDir()) / ("tessivo_scene_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::filesystem::path textures = root / "Assets" / "Textures";
    std::filesystem::create_directories(textures);
    using namespace std::placeholders;
    WritePng(textures / "white.png", MakePicture(4, 4, std::bind(Solid, 0xFFFFFFFF, _1, _2)));
    WritePng(textures / "grey.png", MakePicture(4, 4, std::bind(Solid, 0xFF808080, _1, _2)));
    WritePng(textures / "green.png", MakePicture(4, 4, std::bind(Solid, 0xFF00FF00, _1, _2)));
    WritePng(textures / "darkred.png", MakePicture(4, 4, std::bind(Solid, 0xFF400000, _1, _2)));
    WritePng(textures / "split.png", MakePicture(4, 4, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF00FF00u; }));
    // The left two columns are fully transparent white, the right two opaque white.
    WritePng(textures / "halfalpha.png", MakePicture(4, 4, [](int x, int) { return x < 2 ? 0x00FFFFFFu : 0xFFFFFFFFu; }));
    WritePng(textures / "sheet.png", MakePicture(8, 4, [](int x, int) { return x < 4 ? 0xFF0000FFu : 0xFFFFFF00u; }));

    scope = std::make_unique<testsupport::EngineDeviceScope>(canvas);
    ASSERT_TRUE(scope->Ok());
    // Drops a manager left by an earlier test, so that its definitions do not mix with these.
    hcAssetManager::Destroy();
    hcAssetManager* manager = hcAssetManager::Get();
    manager->SetRootFolder(root.string());
    hcXML library;
    ASSERT_TRUE(library.Parse(kLibrary));
    manager->AddDefinitions(&library, "", true, 0, 0);
}

void ImageScene::TearDown()
{
    scene.reset();
    hcAssetManager::Destroy();
    ResourceLoadErrorNotifier::Destroy();
    scope.reset();
    std::filesystem::remove_all(root);
}

// Needs the folder made by SetUp. The name goes unescaped into both the file name and the XML, so
// it must be valid in both.
void ImageScene::AddTexture(const std::string& name, const gfx::Image& picture)
{
    WritePng(root / "Assets" / "Textures" / (name + ".png"), picture);
    hcXML library;
    const std::string definition =
        "<Resources><Texture name=\"" + name + "\" source=\"Assets\\Textures\\" + name + ".png\"/></Resources>";
    ASSERT_TRUE(library.Parse(definition));
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
}

// The fixture owns the result; the next Build or scene.reset() leaves the returned pointer
// dangling.
hcObject* ImageScene::Build(const std::string& markup)
{
    scene = LoadObject(markup);
    return scene.get();
}

void ImageScene::Frame()
{
    gfx::Device& d = *scope->Device();
    testsupport::SetCanvasTransforms(d, canvas);
    d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
    if (scene) scene->Render();
    image = testsupport::ReadAll(d);
}

} // namespace scenetest
