// The texture asset on the off-screen device: attributes, archived pictures, run-time textures, named
// textures, device loss and the out-of-video-memory purge.
#include "AssetLibraryFixture.h"

#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/DebugAlloc.h"
#include "engine/app/hcApplication.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/scene/hcObject.h"

#include <cstring>

using assettest::LibraryTest;
using assettest::Parse;

namespace {
} // namespace

TEST_F(LibraryTest, TextureAttributes)
{
    // source wins over src, whose file is not needed. The picture is 48 by 32; size sets the
    // content to 24 wide and its negative height becomes 0. The scale is content over actual size:
    // 24 / 48 = 0.5 and 0 / 32 = 0.
    hcXML both = Parse("<Texture name='t' src='nothing.png' source='Assets\\Textures\\sheet.png' size='24,-3' default-size='0,64'/>");
    hcTexture texture;
    ASSERT_TRUE(texture.Load(&both));
    EXPECT_EQ(texture.GetActualSize(), (hcPoint{48, 32}));
    EXPECT_EQ(texture.GetContentSize(), (hcPoint{24, 0}));
    EXPECT_EQ(texture.GetCustomSize(), (hcPoint{0, 64}));
    EXPECT_EQ(texture.GetSizeScale(), Vector2(0.5f, 0.0f));
    // Texel size follows the real picture, not the content size.
    EXPECT_EQ(texture.GetTexelSize(), Vector2(1.0f / 48, 1.0f / 32));
    hcXML out("Texture");
    texture.Save(&out);
    EXPECT_EQ(out.GetString("source"), "Assets\\Textures\\sheet.png");
    EXPECT_FALSE(out.HasAttribute("src"));
    EXPECT_EQ(out.GetString("size"), "24,0");
    EXPECT_FALSE(out.HasAttribute("default-size")); // one component is 0

    hcXML report("Report");
    texture.Inspect(&report);
    // Inspect adds its own Texture child to the element it is given, and the actual size appears
    // there although it is not a markup attribute.
    ASSERT_TRUE(report.EnterChild("Texture"));
    EXPECT_EQ(report.GetString("ActualSize"), "48,32");
    EXPECT_EQ(report.GetString("Source"), "Assets\\Textures\\sheet.png");

    // A missing file still takes the sizes it names, and reports.
    hcXML missing = Parse("<Texture source='Assets\\Textures\\none.png' size='10,20' default-size='3,4'/>");
    hcTexture empty;
    EXPECT_FALSE(empty.Load(&missing));
    EXPECT_EQ(empty.GetContentSize(), (hcPoint{10, 20}));
    // Without a picture there is no actual size to divide by, so the scale falls back to 1 and the
    // texel size to 0.
    EXPECT_EQ(empty.GetSizeScale(), Vector2(1, 1));
    EXPECT_EQ(empty.GetTexelSize(), Vector2(0, 0));
    EXPECT_TRUE(Logged("Unnamed Texture: Unable to load source 'Assets\\Textures\\none.png'"));
    hcXML saved("Texture");
    empty.Save(&saved);
    // Both components are set, so this default size is written, unlike 0,64 above.
    EXPECT_EQ(saved.GetString("default-size"), "3,4");
}

// An image made from a texture takes its custom size when both parts are set, else its content size.
TEST_F(LibraryTest, TextureMakesAnImageOfItsSize)
{
    ASSERT_TRUE(manager->LoadDefinitionsFile((root / "Assets" / "Library.tml").string(), 0));
    hcTexture* hero = manager->GetTextureByName("Hero");
    hcTexture* sky = manager->GetTextureByName("Sky");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(sky, nullptr);
    std::unique_ptr<hcObject> heroImage(hero->CreateObject());
    std::unique_ptr<hcObject> skyImage(sky->CreateObject());
    ASSERT_NE(heroImage, nullptr);
    EXPECT_EQ(heroImage->GetTypeName(), "Image");
    EXPECT_EQ(heroImage->GetSize(), Vector2(64, 32));
    EXPECT_EQ(skyImage->GetSize(), Vector2(8, 6));
    // The image holds one use of its texture and gives it back when destroyed. The lookup by name
    // adds none, or the count would be 2 here and would not return to 0.
    EXPECT_EQ(manager->GetUseCount(hero), 1);
    heroImage.reset();
    EXPECT_EQ(manager->GetUseCount(hero), 0);
}

TEST_F(LibraryTest, RunTimeTexturesAndNamedTextures)
{
    hcDirectXDevice* device = hcDirectXDevice::Get();
    const auto png = gfx::EncodePng(assettest::Pattern(4, 4, 7));
    hcDXTexture* borrowed = device->CreateTextureFromMemory(png.data(), uint32_t(png.size()));
    ASSERT_NE(borrowed, nullptr);
    auto* wrapper = new hcTexture("[Generated]");
    // With false the wrapper borrows the hardware texture, so deleting the wrapper leaves it on
    // the device and the test has to delete it at the end. With true, as used below, the wrapper
    // owns it.
    wrapper->SetHardwareTexture(borrowed, false);
    EXPECT_EQ(wrapper->GetContentSize(), (hcPoint{4, 4}));
    EXPECT_TRUE(wrapper->Reload()); // no source: nothing to do
    delete wrapper;
    EXPECT_TRUE(device->IsTracked(borrowed)); // not owned, not deleted

    // The first registered object stays; it takes over the second one's picture.
    auto* first = new hcTexture("first");
    first->SetHardwareTexture(device->CreateTextureFromMemory(png.data(), uint32_t(png.size())), true);
    const auto other = gfx::EncodePng(assettest::Pattern(6, 2, 8));
    auto* second = new hcTexture("second");
    second->SetHardwareTexture(device->CreateTextureFromMemory(other.data(), uint32_t(other.size())), true);
    // Fetched before registering, because the registration moves this picture into the first
    // object; afterwards second is not used again.
    hcDXTexture* secondHardware = second->GetHardwareTexture();
    // The call returns the object that holds the name, which need not be the one passed in.
    // Callers have to continue with the returned pointer.
    EXPECT_EQ(manager->RegisterNamedTexture("GameStateThumbnail#1", first), first);
    EXPECT_EQ(manager->RegisterNamedTexture("GameStateThumbnail#1", second), first);
    EXPECT_EQ(manager->FindNamedTexture("GameStateThumbnail#1"), first);
    EXPECT_EQ(first->GetHardwareTexture(), secondHardware);
    EXPECT_EQ(first->GetContentSize(), (hcPoint{6, 2}));
    // The 6 by 2 pixels prove that the picture itself moved, not just the size.
    EXPECT_EQ(Differences(DrawAndRead(first), assettest::Pattern(6, 2, 8)), 0);
    EXPECT_EQ(manager->RegisterNamedTexture("x", nullptr), nullptr);
    manager->ClearNamedTextures();
    EXPECT_EQ(manager->FindNamedTexture("GameStateThumbnail#1"), nullptr);
    // Clearing the names also removes the hardware texture that the registered object had taken
    // over.
    EXPECT_FALSE(device->IsTracked(secondHardware));
    delete borrowed;
}

namespace {
// Update and Render do nothing, so a frame consists of the application's own work, including the
// recovery under test.
struct FrameApp : hcApplication
{
    void Update(float) override {}
    void Render() override {}
};
} // namespace

// A lost device, a driver error and a failed reset each end with every texture reloaded by the frame's
// recovery (the asset manager's ReloadAll), so the pictures draw again.
TEST_F(LibraryTest, DeviceLossReloadsEveryTexture)
{
    struct Case
    {
        std::vector<gfx::Device::Fault> faults;
        const char* line;
    };
    // The last case pairs the failing reset with a lost device, since a reset has to be attempted
    // before it can fail.
    const Case cases[] = {
        {{gfx::Device::Fault::PresentDeviceLost}, "Device lost"},
        {{gfx::Device::Fault::PresentDriverError}, "Internal driver error"},
        {{gfx::Device::Fault::ResetFails, gfx::Device::Fault::PresentDeviceLost}, "Failed to reset D3D device"},
    };
    ASSERT_TRUE(manager->LoadDefinitionsFile((root / "Assets" / "Library.tml").string(), 0));
    hcTexture* sky = manager->GetTextureByName("Sky");
    hcTexture* sheet = manager->GetTextureByName("Sheet");
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sheet, nullptr);
    // Walk is fetched so that three assets are loaded, which the reload line below counts.
    ASSERT_NE(manager->GetAnimationByName("Walk"), nullptr);
    FrameApp app;
    app.SetViewportSize(kCanvas.w, kCanvas.h);
    int reloads = 0;
    for (const Case& c : cases) {
        // Made anew in each round, because the recovery drops named textures: they have no file to
        // be read from again.
        auto* named = new hcTexture("thumb");
        const auto png = gfx::EncodePng(assettest::Pattern(2, 2, 9));
        named->SetHardwareTexture(hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size())), true);
        manager->RegisterNamedTexture("GameStateThumbnail#0", named);

        for (gfx::Device::Fault fault : c.faults) scope->Device()->InjectFault(fault);
        app.SetPaused(false);
        app.DrawFrame();
        EXPECT_TRUE(Logged(c.line)) << c.line;
        // The log grows over the rounds, so the total must be 1, then 2, then 3. A fault that
        // caused no reload, or two, would break the sequence.
        EXPECT_EQ(++reloads, static_cast<int>(std::count(scope->log.begin(), scope->log.end(), "Reloading (3) assets")));
        EXPECT_EQ(manager->FindNamedTexture("GameStateThumbnail#0"), nullptr); // run-time textures are dropped
        // Reloading happens in place: the object keeps its address, so pointers held elsewhere
        // stay usable.
        EXPECT_EQ(manager->GetTextureByName("Sky"), sky);
        EXPECT_EQ(sky->GetSource(), "Assets\\Textures\\sky.png"); // still the stored path
        ASSERT_NE(sky->GetD3DTexture(), nullptr) << c.line;
        EXPECT_EQ(Differences(DrawAndRead(sky), assettest::Pattern(8, 6, 1)), 0) << c.line;
        EXPECT_EQ(Differences(DrawAndRead(sheet), assettest::Pattern(48, 32, 3)), 0) << c.line;
    }

    // Checked before the file is damaged, so the failure line found later can only stem from that.
    EXPECT_FALSE(Logged("Failed to reload asset"));

    // Without the reload a lost texture really is empty.
    sky->GetHardwareTexture()->OnDeviceLost();
    EXPECT_EQ(sky->GetD3DTexture(), nullptr);

    // A file that went bad meanwhile: the reload fails, is logged, and the texture stays usable (empty).
    std::ofstream(root / "Assets" / "Textures" / "sky.png", std::ios::binary) << "garbage";
    // Resets the device directly, outside a frame, so nothing reloads yet and the texture is still
    // empty on the next line.
    hcDirectXDevice::Get()->Reset(false, 0, 0);
    EXPECT_EQ(sky->GetD3DTexture(), nullptr);
    manager->ReloadAll();
    EXPECT_TRUE(Logged("Failed to reload asset: Sky"));
    EXPECT_EQ(manager->GetTextureByName("Sky"), sky);
    // One failing asset does not stop the others from being reloaded.
    EXPECT_NE(sheet->GetD3DTexture(), nullptr);
}

namespace {
// An archive holding one PNG under a texture's name.
struct PackedAsset : hcExternalAsset
{
    explicit PackedAsset(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
    // Frees the block if the reader did not close the asset.
    ~PackedAsset() override { Close(); }
    bool Open(uint8_t*& data, uint32_t& size) override
    {
        // Opening twice would otherwise lose the earlier block.
        Close();
        // Taken from DebugAlloc so that the live block count reveals a reader that forgets to
        // close.
        block = static_cast<uint8_t*>(DebugAlloc(uint32_t(bytes.size()), __FILE__, __LINE__));
        std::memcpy(block, bytes.data(), bytes.size());
        data = block;
        size = uint32_t(bytes.size());
        return true;
    }
    void Close() override
    {
        if (block != nullptr) DebugFree(block);
        // Clearing the pointer makes a second Close harmless, which matters because the destructor
        // calls it again.
        block = nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t* block = nullptr;
};

struct OnePngArchive : hcExternalAssetProvider
{
    hcExternalAsset* OpenAsset(const std::string& name) override
    {
        // A 3 by 3 picture cannot be mistaken for the 8 by 6 file on disk.
        return name == "Sky" ? new PackedAsset(gfx::EncodePng(assettest::Pattern(3, 3, 11))) : nullptr;
    }
    hcExternalAsset* OpenThumbnail(const std::string&) override { return nullptr; }
    tesArchive* FindArchive(const std::string&) override { return nullptr; }
    bool HasAsset(const std::string& name) override { return name == "Sky"; }
};
} // namespace

// The archive wins over a file that exists on disk, and its block is freed again.
TEST_F(LibraryTest, ArchivedPictureWinsOverTheFile)
{
    manager->SetExternalAssetProvider(new OnePngArchive());
    ASSERT_TRUE(manager->LoadDefinitionsFile((root / "Assets" / "Library.tml").string(), 0));
    // Counted after the library is loaded and before the texture is fetched, so an equal count
    // below means that the fetch released its archive block.
    const size_t blocks = DebugAllocLiveCount();
    hcTexture* sky = manager->GetTextureByName("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetContentSize(), (hcPoint{3, 3}));
    // The source still names the file, although the picture came from the archive.
    EXPECT_EQ(sky->GetSource(), "Assets\\Textures\\sky.png");
    EXPECT_EQ(DebugAllocLiveCount(), blocks);
    EXPECT_EQ(Differences(DrawAndRead(sky), assettest::Pattern(3, 3, 11)), 0);
}

// Running out of video memory purges the unused assets once before the retry.
TEST_F(LibraryTest, OutOfVideoMemoryPurgesUnusedAssets)
{
    ASSERT_TRUE(manager->LoadDefinitionsFile((root / "Assets" / "Library.tml").string(), 0));
    hcTexture* sky = manager->GetTextureByName("Sky");
    hcTexture* sheet = manager->GetTextureByName("Sheet");
    // Taking and returning a use leaves sky loaded with no users, which makes it open to the
    // purge; sheet keeps its use and must survive.
    manager->AddRef(sky);
    manager->Release(sky);
    manager->AddRef(sheet);
    // Set after sky and sheet are loaded, so it strikes the creation of Hero. A single failure
    // lets the retry succeed.
    scope->Device()->InjectCreateFailure(gfx::ResourceKind::Texture, gfx::Result::OutOfVideoMemory, 1);
    hcTexture* hero = manager->GetTextureByName("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(Logged("Create texture: Out of video memory"));
    // After the purge sky is passed as a key to look up and must not be dereferenced.
    EXPECT_FALSE(manager->IsCached(sky));
    EXPECT_TRUE(manager->IsCached(sheet));
    EXPECT_TRUE(manager->IsCached(hero));
}
