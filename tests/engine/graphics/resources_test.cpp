// Hardware resources: textures from images (limits, colour key, bad data), the out-of-memory retry,
// render surfaces (nesting, drawing back, clamping), vertex buffers, fonts, tracking and shut-down.
#include "engine/graphics/PictureReadAhead.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDXFont.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testsupport::EngineDeviceScope;

namespace {

std::vector<uint8_t> PngOf(const gfx::Image& image) { return gfx::EncodePng(image); }

gfx::Image Filled(int w, int h, uint32_t argb)
{
    gfx::Image img;
    img.w = w;
    img.h = h;
    // Four bytes for each pixel. Widening w first makes the whole product size_t, so it is not
    // computed in int. The buffer has to have its size before pixels are set.
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.SetPixelArgb(x, y, argb);
    return img;
}

// Draws the texture at canvas pixel (x, y), w x h, through a unit-quad geometry.
void DrawTexture(gfx::Device& d, gfx::Size canvas, gfx::Texture* texture, float x, float y, float w, float h)
{
    hcGeometry quad;
    quad.MakeQuad();
    d.SetTexture(0, texture);
    // The leftmost matrix applies first: the unit quad is scaled to w x h pixels, then moved to
    // (x, y), then mapped to the canvas. With the first two swapped, the position would be scaled
    // too, and x 2 with w 8 would end up at 16.
    d.SetWorld(gfx::Scaling(w, h, 1) * gfx::Translation(x, y, 0) * testsupport::CanvasWorld(canvas));
    quad.Draw();
}

// Does not clear, unlike the helpers that also prepare a background, so a test picks its own
// colour or draws into a surface that has one.
void PrepareCanvas(gfx::Device& d, gfx::Size canvas)
{
    testsupport::SetCanvasTransforms(d, canvas);
    d.SetDepth(false, false);
}

} // namespace

TEST(Texture, LargeImageIsCroppedToTheLimitWithWarnings)
{
    gfx::DeviceOptions o;
    // A low limit lets a picture of moderate size exceed it in both directions.
    o.maxTextureSize = 512;
    EngineDeviceScope scope(gfx::Size{64, 64}, o);
    ASSERT_TRUE(scope.Ok());
    const auto png = PngOf(testsupport::Pattern(1000, 700, 1));
    hcDXTexture* t = hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size()));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(scope.Logged("Texture : Width exceeds hardware maximum (1000 > 512)."));
    EXPECT_TRUE(scope.Logged("Texture : Height exceeds hardware maximum (700 > 512)."));
    EXPECT_EQ(t->GetActualSize(), (gfx::Size{512, 512}));
    EXPECT_EQ(t->GetContentSize(), (gfx::Size{512, 512}));
    // The memory figure comes from the picture's size before cropping: 1000 * 700 * 4 = 2,800,000
    // bytes, not the 1,048,576 of a 512 x 512 texture. The device's total uses the same figure.
    EXPECT_EQ(t->GetMemorySize(), 1000u * 700u * 4u);
    EXPECT_EQ(hcDirectXDevice::Get()->GetUsedTextureMemory(), t->GetMemorySize());
    // The caller owns the texture, and deleting it also takes it out of the device's tracking, so
    // the count returns to 0.
    delete t;
    EXPECT_EQ(hcDirectXDevice::Get()->GetTrackedCount(), 0u);
}

TEST(Texture, PowerOfTwoDeviceRoundsUpWithoutWarnings)
{
    gfx::DeviceOptions o;
    o.pow2Only = true;
    EngineDeviceScope scope(gfx::Size{64, 64}, o);
    ASSERT_TRUE(scope.Ok());
    const auto png = PngOf(testsupport::Pattern(300, 100, 1));
    std::unique_ptr<hcDXTexture> t(hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size())));
    ASSERT_TRUE(t);
    EXPECT_FALSE(scope.Logged("exceeds hardware maximum"));
    // 300 goes up to 512 and 100 to 128. The content size keeps 300 x 100, so users of the texture
    // can tell the picture from the padding.
    EXPECT_EQ(t->GetActualSize(), (gfx::Size{512, 128}));
    EXPECT_EQ(t->GetContentSize(), (gfx::Size{300, 100}));
}

TEST(Texture, MagentaBecomesTransparentAndFileLoadsDrawExactly)
{
    const gfx::Size canvas{8, 4};
    EngineDeviceScope scope(canvas);
    ASSERT_TRUE(scope.Ok());
    gfx::Image img = Filled(8, 4, 0xFF00FF00);
    // Makes column 5 opaque magenta in a green picture, so the keyed column has untouched
    // neighbours on both sides.
    for (int y = 0; y < 4; ++y) img.SetPixelArgb(5, y, 0xFFFF00FF);
    const auto png = PngOf(img);
    const std::string path = (std::filesystem::temp_directory_path() / "tessivo-magenta.png").string();
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before the texture load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::unique_ptr<hcDXTexture> t(hcDirectXDevice::Get()->CreateTextureFromFile(path));
    ASSERT_TRUE(t);
    gfx::Device& d = *scope.Device();
    PrepareCanvas(d, canvas);
    d.Clear(true, true, true, 0xFF0000FF, 1.0f, 0);
    // The picture is drawn at its own size on a canvas of that size, so each texel falls on one
    // pixel and colours can be compared exactly.
    DrawTexture(d, canvas, t->GetTexture(), 0, 0, 8, 4);
    const gfx::Image out = testsupport::ReadAll(d);
    EXPECT_EQ(out.PixelArgb(4, 1), 0xFF00FF00u);
    EXPECT_EQ(out.PixelArgb(5, 1), 0xFF0000FFu); // keyed out: the background shows
}

TEST(Texture, BadBytesAndBadSizesFailWithTheirMessages)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* d = hcDirectXDevice::Get();
    const char junk[] = "this is not a picture";
    EXPECT_EQ(d->CreateTextureFromMemory(junk, sizeof(junk)), nullptr);
    EXPECT_TRUE(scope.Logged("Failed to create texture: Invalid data"));
    EXPECT_EQ(d->CreateTextureFromFile("/nonexistent/picture.png"), nullptr);
    EXPECT_TRUE(scope.Logged("Failed to create texture: Not available"));
    // A width of 0 is refused with its own message, before there is a texture to track.
    EXPECT_EQ(d->CreateTexture(0, 16, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default), nullptr);
    EXPECT_TRUE(scope.Logged("Failed to create texture: Invalid call"));
    // 1 << 20 is 1,048,576 pixels wide. A size asked for directly fails when it is too large,
    // while a picture that is too large is cropped.
    EXPECT_EQ(d->CreateTexture(1u << 20, 16, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default), nullptr);
    // None of the failed attempts may leave an entry behind.
    EXPECT_EQ(d->GetTrackedCount(), 0u);
}

TEST(Texture, OutOfVideoMemoryPurgesOnceAndRetriesOnce)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* d = hcDirectXDevice::Get();
    int purges = 0;
    // The handler stands in for the owner of unused resources. It frees nothing here and just
    // counts its calls, so the retry succeeds because the injected failure has run out.
    d->SetPurgeUnusedHandler([&] { ++purges; });
    const auto png = PngOf(Filled(4, 4, 0xFFFFFFFF));

    // One failure: the first attempt fails, the handler runs, and the second attempt succeeds,
    // which leaves purges at 1.
    scope.Device()->InjectCreateFailure(gfx::ResourceKind::Texture, gfx::Result::OutOfVideoMemory, 1);
    std::unique_ptr<hcDXTexture> t(d->CreateTextureFromMemory(png.data(), uint32_t(png.size())));
    EXPECT_TRUE(t);
    EXPECT_EQ(purges, 1);
    EXPECT_TRUE(scope.Logged("Create texture: Out of video memory"));

    // Two failures use up both the first attempt and its retry, so the result is null. The handler
    // runs once for this request, and 1 + 1 = 2.
    scope.Device()->InjectCreateFailure(gfx::ResourceKind::Texture, gfx::Result::OutOfVideoMemory, 2);
    EXPECT_EQ(d->CreateTexture(4, 4, hcUsageDynamic, gfx::Format::X8R8G8B8, gfx::Pool::Default), nullptr);
    EXPECT_EQ(purges, 2); // one more purge, no third attempt
    EXPECT_TRUE(scope.Logged("Failed to create texture: Out of video memory"));
    // The one tracked resource is the texture from the first half, which is still alive.
    EXPECT_EQ(d->GetTrackedCount(), 1u);
}

TEST(Texture, PicturesReadAheadAreTakenOnceAndBadFilesLeftToTheLoad)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // Writes the bytes and returns the full path. The temporary stream closes before the return,
    // so a worker started later finds a complete file.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    };
    gfx::Image keyed = Filled(6, 3, 0xFF336699);
    keyed.SetPixelArgb(2, 1, 0xFFFF00FF);
    const auto png = PngOf(keyed);
    const std::string picture = write("ahead.png", std::string(png.begin(), png.end()));
    const std::string junk = write("ahead-junk.png", "this is not a picture");
    const std::string missing = (folder / "ahead-missing.png").string();
    const std::string spare = write("ahead-spare.png", std::string(png.begin(), png.end()));

    // Taken directly: decoded as a load decodes (colour key applied), once.
    picture_read_ahead::Start({picture, junk, missing});
    gfx::Size announced;
    gfx::Image image;
    // Called straight after Start(), when the picture may not be decoded yet. It has to succeed
    // all the same, so it cannot just report what happens to be finished.
    ASSERT_TRUE(picture_read_ahead::Take(picture, announced, image));
    EXPECT_EQ(announced, (gfx::Size{6, 3}));
    EXPECT_EQ(image.PixelArgb(1, 1), 0xFF336699u);
    // The keyed pixel becomes 0 as a whole: its colour is cleared along with its alpha.
    EXPECT_EQ(image.PixelArgb(2, 1), 0u);
    // Four different reasons to get nothing: the picture was already taken, the junk cannot be
    // decoded, the missing file does not exist, and the spare was not in the list.
    for (const std::string& path : {picture, junk, missing, spare})
        EXPECT_FALSE(picture_read_ahead::Take(path, announced, image)) << path;
    picture_read_ahead::Stop();

    // Through texture loads: a read-ahead picture makes the same texture; bad files fail with the load's own
    // messages; a picture not taken before Stop is dropped, and the file is read again.
    hcDirectXDevice* d = hcDirectXDevice::Get();
    // The spare is listed this time but never loaded, so it is still waiting when Stop() is
    // called.
    picture_read_ahead::Start({picture, junk, missing, spare});
    std::unique_ptr<hcDXTexture> t(d->CreateTextureFromFile(picture));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetContentSize(), (gfx::Size{6, 3}));
    EXPECT_EQ(d->CreateTextureFromFile(junk), nullptr);
    EXPECT_TRUE(scope.Logged("Failed to create texture: Invalid data"));
    EXPECT_EQ(d->CreateTextureFromFile(missing), nullptr);
    EXPECT_TRUE(scope.Logged("Failed to create texture: Not available"));
    picture_read_ahead::Stop();
    EXPECT_FALSE(picture_read_ahead::Take(spare, announced, image));
    const auto wider = PngOf(Filled(9, 2, 0xFF000000));
    // Overwrites the file with a picture of another size. A load that returned the old read-ahead
    // would give 6 x 3, while reading the file again gives 9 x 2.
    write("ahead.png", std::string(wider.begin(), wider.end()));
    t.reset(d->CreateTextureFromFile(picture));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetContentSize(), (gfx::Size{9, 2}));
}

// A later list keeps the pictures it names that an earlier one read or is reading, reads its new ones
// after them, each taken once, and a list given after Stop starts a worker again.
TEST(Texture, AReadAheadListedAgainKeepsWhatItNamesAndReadsTheRest)
{
    // A folder of its own lets the test remove all its files with one call at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ahead-queue";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < 3; ++i) {
        paths.push_back((folder / ("p" + std::to_string(i) + ".png")).string());
        // The widths are 2, 3 and 4, so the size that comes back tells which picture was taken.
        const auto png = PngOf(Filled(int(i) + 2, 2, 0xFF000000u | i));
        std::ofstream(paths.back(), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    gfx::Size announced;
    gfx::Image image;
    // There is no device in this test: reading ahead needs files and a decoder, not a texture.
    picture_read_ahead::Start({paths[0], paths[1]});
    // The second list overlaps the first in paths[1], which must not be lost or handed out twice,
    // and adds paths[2].
    picture_read_ahead::Queue({paths[1], paths[2]});
    for (int i : {1, 2}) {
        ASSERT_TRUE(picture_read_ahead::Take(paths[size_t(i)], announced, image)) << i;
        EXPECT_EQ(announced, (gfx::Size{i + 2, 2})) << i;
        EXPECT_FALSE(picture_read_ahead::Take(paths[size_t(i)], announced, image)) << i;
    }
    picture_read_ahead::Stop();
    // Queue() is enough to begin again after Stop(); Start() is not needed.
    picture_read_ahead::Queue({paths[0]});
    EXPECT_TRUE(picture_read_ahead::Take(paths[0], announced, image));
    picture_read_ahead::Stop();
    // Comes after Stop(), so that no read is still going on in the folder being removed.
    std::filesystem::remove_all(folder);
}

TEST(Texture, AReadAheadNobodyStoppedEndsWithTheProcess)
{
    const std::string path = (std::filesystem::temp_directory_path() / "ahead-unstopped.png").string();
    const auto png = PngOf(Filled(64, 64, 0xFF808080));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The block runs in a child process. std::exit() runs static destructors while the pictures
    // may still be being read, and a crash or abort at that moment would change the exit code from
    // 0. The same path is listed three times to give the worker more to do.
    EXPECT_EXIT(
        {
            picture_read_ahead::Start({path, path, path});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A surface let go of is kept and handed, cleared, to the next surface of its size; one of another size is
// made anew, and only a few are kept.
TEST(RenderSurface, ASurfaceLetGoIsReusedClearedByTheNextOfItsSize)
{
    EngineDeviceScope scope(gfx::Size{64, 48});
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* dev = hcDirectXDevice::Get();
    gfx::Device& d = *scope.Device();
    std::unique_ptr<hcDXRenderSurface> first(dev->CreateRenderSurface(32, 16, 0xFF0000FF));
    ASSERT_TRUE(first);
    // Kept just to compare addresses. The surface is let go of below, so this pointer must not be
    // used to reach the texture afterwards.
    const gfx::Texture* texture = first->GetTexture();
    // Begin() fills the surface with its blue, so the surface has old contents that the next user
    // must not see.
    first->Begin(); // filled blue
    first->End();
    first.reset();

    std::unique_ptr<hcDXRenderSurface> other(dev->CreateRenderSurface(8, 4, 0));
    ASSERT_TRUE(other);
    // The spare of 32 x 16 does not suit a request for 8 x 4 and stays where it is.
    EXPECT_NE(other->GetTexture(), texture);
    std::unique_ptr<hcDXRenderSurface> again(dev->CreateRenderSurface(32, 16, 0xFF00FF00));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTexture(), texture);
    // The one spare was handed out, so none is left.
    EXPECT_EQ(dev->GetSpareSurfaceCount(), 0u);
    // Binds the surface directly, because Begin() would fill it with green and hide its state.
    // What must be there is transparent black, not the blue of its first user.
    d.SetRenderTarget(static_cast<gfx::RenderSurface*>(again->GetTexture()));
    EXPECT_EQ(testsupport::ReadAll(d).PixelArgb(20, 10), 0u);
    // Puts the back buffer in place again before the surfaces go away.
    d.SetRenderTarget(nullptr);

    std::vector<std::unique_ptr<hcDXRenderSurface>> many;
    // All of these are alive at the same time, so none can reuse another. Letting them go offers
    // two more than the limit, and the extra two must not be kept.
    for (size_t i = 0; i < hcDirectXDevice::kMaxSpareSurfaces + 2; ++i) many.emplace_back(dev->CreateRenderSurface(8, 4, 0));
    many.clear();
    EXPECT_EQ(dev->GetSpareSurfaceCount(), hcDirectXDevice::kMaxSpareSurfaces);
}

TEST(RenderSurface, NestedSurfacesRestoreTargetsAndViewportsInReverse)
{
    const gfx::Size canvas{64, 48};
    EngineDeviceScope scope(canvas);
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* dev = hcDirectXDevice::Get();
    gfx::Device& d = *scope.Device();
    std::unique_ptr<hcDXRenderSurface> outer(dev->CreateRenderSurface(32, 16, 0xFF0000FF));
    std::unique_ptr<hcDXRenderSurface> inner(dev->CreateRenderSurface(8, 4, 0xFF00FF00));
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(hcDXRenderSurface::GetSurfaceClearFlags(), 3u);

    // Begin() switches the target, sets the viewport to the whole surface and turns separate alpha
    // on. End() undoes this for its own level.
    outer->Begin();
    EXPECT_EQ(dev->GetRenderTargetSize(), (gfx::Size{32, 16}));
    EXPECT_EQ(d.GetViewport(), (gfx::Rect{0, 0, 32, 16}));
    EXPECT_TRUE(d.State().separateAlpha);
    inner->Begin();
    EXPECT_EQ(dev->GetRenderTargetSize(), (gfx::Size{8, 4}));
    // The inner surface has its own clear colour, which shows that drawing now goes there and not
    // to the outer one.
    EXPECT_EQ(testsupport::ReadAll(d).PixelArgb(1, 1), 0xFF00FF00u);
    // Surfaces have to end in the reverse order of their Begin() calls. This one goes back to the
    // outer surface, not to the back buffer.
    inner->End();
    EXPECT_EQ(dev->GetRenderTargetSize(), (gfx::Size{32, 16}));
    EXPECT_EQ(d.GetViewport(), (gfx::Rect{0, 0, 32, 16}));
    // The outer surface must keep the blue it was filled with: returning to it must not clear it
    // again.
    EXPECT_EQ(testsupport::ReadAll(d).PixelArgb(20, 10), 0xFF0000FFu);
    // Separate alpha stays on for the rest of the outer surface.
    EXPECT_TRUE(d.State().separateAlpha);
    outer->End();
    // A null target means the back buffer, so the size and the viewport return to the canvas.
    // Separate alpha goes off at this last End().
    EXPECT_EQ(d.GetRenderTarget(), nullptr);
    EXPECT_EQ(dev->GetRenderTargetSize(), (gfx::Size{64, 48}));
    EXPECT_EQ(d.GetViewport(), (gfx::Rect{0, 0, 64, 48}));
    EXPECT_FALSE(d.State().separateAlpha);
}

TEST(RenderSurface, DrawnIntoAndBackExactlyAndClampedToTheBackBuffer)
{
    const gfx::Size canvas{64, 48};
    EngineDeviceScope scope(canvas);
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* dev = hcDirectXDevice::Get();
    gfx::Device& d = *scope.Device();
    std::unique_ptr<hcDXRenderSurface> big(dev->CreateRenderSurface(1000, 20, 0));
    ASSERT_TRUE(big);
    // The width is cut from 1000 to the back buffer's 64, while the height of 20 fits and is kept.
    // The content size follows the smaller surface.
    EXPECT_EQ(big->GetActualSize(), (gfx::Size{64, 20}));
    EXPECT_EQ(big->GetContentSize(), (gfx::Size{64, 20}));

    // Picture, surface and canvas are all 64 x 48, so each texel falls on one pixel in both steps
    // and the result can be compared exactly.
    const gfx::Image pattern = testsupport::Pattern(64, 48, 9);
    const auto png = PngOf(pattern);
    std::unique_ptr<hcDXTexture> tex(dev->CreateTextureFromMemory(png.data(), uint32_t(png.size())));
    std::unique_ptr<hcDXRenderSurface> surface(dev->CreateRenderSurface(64, 48, 0xFF000000));
    ASSERT_TRUE(tex && surface);
    // Set once before Begin(): the surface has the canvas's size, so the same transforms serve for
    // both draws.
    PrepareCanvas(d, canvas);
    surface->Begin();
    DrawTexture(d, canvas, tex->GetTexture(), 0, 0, 64, 48);
    surface->End();
    // Wipes the back buffer, so what is read at the end can come from the surface alone.
    d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
    DrawTexture(d, canvas, surface->GetTexture(), 0, 0, 64, 48);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(testsupport::ReadAll(d), pattern, &first), 0) << first;
}

TEST(VertexBuffer, FillPacksColoursAndBindSetsTheStream)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    std::unique_ptr<hcDXVertexBuffer> vb(hcDirectXDevice::Get()->CreateVertexBuffer(3));
    ASSERT_TRUE(vb);
    // 3 vertices of 32 bytes each make 96.
    EXPECT_EQ(vb->GetMemorySize(), 96u);
    // Two vertices more than the buffer holds. Fill() must stop at the buffer's end, and Lock()
    // still reports 3.
    std::vector<hcShapeVertex> v(5, hcShapeVertex(Vector2(1, 2), hcColor(1, 0, 0, 1)));
    vb->Fill(v);
    gfx::Vertex* data = nullptr;
    ASSERT_EQ(vb->Lock(&data), 3u);
    // The float colour (1, 0, 0, 1) is packed as alpha, red, green, blue, one byte each: 0xFF,
    // 0xFF, 0x00, 0x00.
    EXPECT_EQ(data[2].argb, 0xFFFF0000u);
    EXPECT_EQ(data[2].x, 1.0f);
    vb->Unlock();
    // Without a device, Bind() reports failure and does not try to set the stream.
    EXPECT_FALSE(vb->Bind(nullptr));
    EXPECT_TRUE(vb->Bind(scope.Device()));
    EXPECT_EQ(scope.Device()->GetVertexBuffer(), vb->GetBuffer());
}

TEST(Font, OpensAFaceAndFallsBackForUnknownFamilies)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    std::unique_ptr<hcDXFont> font(hcDirectXDevice::Get()->CreateFont("No Such Family At All", 12, true, false));
    ASSERT_TRUE(font);
    // The family is not expected to exist, so this face has to come from the fallback.
    ASSERT_NE(font->GetFace(), nullptr);
    EXPECT_EQ(font->GetFace()->PixelSize(), 16); // 12 points at 96 dpi
    EXPECT_EQ(font->GetMemorySize(), 4096u);
    EXPECT_EQ(font->GetTypeName(), "Font");
}

TEST(DirectXDevice, ShutdownDeletesWhatIsStillTrackedAndGeometriesForgetTheirBuffers)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* d = hcDirectXDevice::Get();
    // The geometry lives on the stack and outlasts Shutdown(), so it has to notice when the device
    // deletes its buffer.
    hcGeometry geometry;
    geometry.MakeQuad();
    // The returned pointers are dropped on purpose: the device tracks both resources and
    // Shutdown() deletes them.
    d->CreateTexture(4, 4, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default);
    d->CreateRenderSurface(4, 4, 0);
    // The quad's vertex buffer, the texture and the surface make three.
    EXPECT_EQ(d->GetTrackedCount(), 3u);
    d->Shutdown();
    EXPECT_EQ(d->GetTrackedCount(), 0u);
    // If the geometry still held the deleted buffer, the Draw() below would reach freed memory.
    EXPECT_EQ(geometry.GetVertexBuffer(), nullptr);
    EXPECT_EQ(d->GetD3DDevice(), nullptr);
    geometry.Draw(); // nothing to draw with, nothing happens
}
