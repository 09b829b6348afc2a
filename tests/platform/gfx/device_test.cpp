// The drawing layer on an off-screen context: exact copies, blending, colour operations, masks, render
// surfaces, byte order, and the injected failures the engine's recovery paths are tested with.
#include "platform/gfx/ProgramCache.h"
#include "support/HeadlessDevice.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace gfx;
using testsupport::HeadlessDevice;

namespace gfx {
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }
} // namespace gfx

namespace {

std::unique_ptr<Texture> MakeTexture(Device& d, const Image& img)
{
    std::unique_ptr<Texture> t;
    EXPECT_EQ(d.CreateTextureFromImage(img, Size{img.w, img.h}, t), Result::Ok);
    return t;
}

Image Solid(int w, int h, uint32_t argb)
{
    Image img;
    img.w = w;
    img.h = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.SetPixelArgb(x, y, argb);
    return img;
}

struct Canvas
{
    std::unique_ptr<HeadlessDevice> h;
    Size size;
    explicit Canvas(Size s) : size(s)
    {
        h = HeadlessDevice::Create(s);
        if (h) {
            testsupport::SetCanvasTransforms(*h->device, s);
            testsupport::SetEngineDefaults(*h->device);
        }
    }
    Device& d() { return *h->device; }
};

} // namespace

class CopyTest : public ::testing::TestWithParam<Size>
{
};

TEST_P(CopyTest, TextureCopiedOneToOneIsExact)
{
    const Size s = GetParam();
    Canvas c(s);
    ASSERT_TRUE(c.h);
    const Image pattern = testsupport::Pattern(s.w, s.h, 7);
    auto tex = MakeTexture(c.d(), pattern);
    ASSERT_TRUE(tex);
    c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    c.d().SetTexture(0, tex.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, float(s.w), float(s.h), 0xFFFFFFFF), Prim::TriFan);
    const Image out = testsupport::ReadAll(c.d());
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(out, pattern, &first), 0) << first;
}

INSTANTIATE_TEST_SUITE_P(EvenAndOddSizes, CopyTest,
                         ::testing::Values(Size{800, 600}, Size{801, 601}, Size{800, 601}, Size{64, 48}, Size{257, 129}));

TEST(Device, VertexColourByteOrderAndClear)
{
    Canvas c(Size{8, 8});
    ASSERT_TRUE(c.h);
    c.d().Clear(true, false, false, 0xFF102030, 1.0f, 0);
    EXPECT_EQ(testsupport::ReadAll(c.d()).PixelArgb(3, 3), 0xFF102030u);
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 8, 0xFFFF0000), Prim::TriFan);
    testsupport::DrawVertices(c.d(), testsupport::Quad(4, 0, 4, 8, 0xFF0000FF), Prim::TriFan);
    const Image out = testsupport::ReadAll(c.d());
    EXPECT_EQ(out.PixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.PixelArgb(3, 7), 0xFFFF0000u);
    EXPECT_EQ(out.PixelArgb(4, 0), 0xFF0000FFu);
    EXPECT_EQ(out.PixelArgb(7, 7), 0xFF0000FFu);
}

TEST(Device, ClearCoversOnlyTheViewport)
{
    Canvas c(Size{8, 8});
    ASSERT_TRUE(c.h);
    c.d().Clear(true, false, false, 0xFF000000, 1.0f, 0);
    c.d().SetViewport(Rect{2, 1, 3, 2});
    c.d().SetColorWrite(false); // clearing ignores write masks
    c.d().Clear(true, false, false, 0xFFFFFFFF, 1.0f, 0);
    const Image out = testsupport::ReadAll(c.d());
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(out.PixelArgb(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
            white += inside;
        }
    EXPECT_EQ(white, 6);
}

struct BlendCase
{
    Blend src, dst;
    uint32_t background, colour, expected;
};

class BlendTest : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(BlendTest, OverKnownBackground)
{
    const BlendCase b = GetParam();
    Canvas c(Size{4, 4});
    ASSERT_TRUE(c.h);
    c.d().Clear(true, false, false, b.background, 1.0f, 0);
    c.d().SetBlend(true, b.src, b.dst);
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 4, b.colour), Prim::TriFan);
    const uint32_t got = testsupport::ReadAll(c.d()).PixelArgb(1, 1);
    EXPECT_EQ(got & 0x00FFFFFF, b.expected & 0x00FFFFFF) << std::hex << got;
}

// Alpha 0x80 is 128/255; expected values are round(src * f + dst * g) per channel.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendTest,
    ::testing::Values(
        // normal: 255*128/255 + 0*(127/255) -> 128 on red; background blue 200 * 127/255 = 99.6 -> 100
        BlendCase{Blend::SrcAlpha, Blend::InvSrcAlpha, 0xFF0000C8, 0x80FF0000, 0xFF800064},
        // multiply: dst * src colour
        BlendCase{Blend::Zero, Blend::SrcColor, 0xFF8080FF, 0xFFFF8000, 0xFF804000},
        // additive: dst + src * alpha
        BlendCase{Blend::SrcAlpha, Blend::One, 0xFF204060, 0x80FF0000, 0xFFA04060},
        // stencil pass: nothing changes
        BlendCase{Blend::Zero, Blend::One, 0xFF112233, 0xFFFFFFFF, 0xFF112233}));

TEST(Device, ColourOperationsOfStageZero)
{
    Canvas c(Size{4, 4});
    ASSERT_TRUE(c.h);
    c.d().SetBlend(false, Blend::One, Blend::Zero);
    auto tex = MakeTexture(c.d(), Solid(4, 4, 0xFF0080FF));
    c.d().SetTexture(0, tex.get());
    struct Case
    {
        ColorOp op;
        uint32_t diffuse, expected;
    } cases[] = {
        {ColorOp::Modulate, 0xFF808080, 0xFF004080},         // t0 * d
        {ColorOp::BlendDiffuseAlpha, 0xFFFF0000, 0xFF0080FF}, // d.a = 1: the texture
        {ColorOp::Lerp, 0xFFFF0000, 0xFFFF0000},              // d * t0 + (1 - d) * d: red 255*0 + 0 = 0? see below
    };
    for (const Case& k : cases) {
        c.d().SetColorOp(k.op);
        testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 4, k.diffuse), Prim::TriFan);
        const uint32_t got = testsupport::ReadAll(c.d()).PixelArgb(1, 1);
        if (k.op == ColorOp::Lerp) {
            // red: 1*0 + 0*1 = 0; green: 0*0.5 + 1*0 = 0; blue: 0*1 + 1*0 = 0 -> black
            EXPECT_EQ(got, 0xFF000000u);
        } else {
            EXPECT_EQ(got, k.expected) << int(k.op) << std::hex << " " << got;
        }
    }
}

TEST(Device, AlphaTestDropsTransparentPixelsAndMaskStageModulates)
{
    Canvas c(Size{4, 4});
    ASSERT_TRUE(c.h);
    c.d().Clear(true, false, false, 0xFF00FF00, 1.0f, 0);
    c.d().SetBlend(false, Blend::One, Blend::Zero);
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 4, 0x00FF0000), Prim::TriFan);
    EXPECT_EQ(testsupport::ReadAll(c.d()).PixelArgb(1, 1), 0xFF00FF00u);

    // A mask whose left half is transparent: only the right half is drawn.
    Image mask = Solid(4, 4, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) mask.SetPixelArgb(x, y, 0x00000000);
    auto maskTex = MakeTexture(c.d(), mask);
    c.d().SetSamplerFilter(1, Filter::Point, Filter::Point);
    c.d().SetTexture(1, maskTex.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 4, 0xFFFF0000), Prim::TriFan);
    const Image out = testsupport::ReadAll(c.d());
    EXPECT_EQ(out.PixelArgb(0, 2), 0xFF00FF00u);
    EXPECT_EQ(out.PixelArgb(3, 2), 0xFFFF0000u);
}

TEST(Device, StencilConfinesDrawingIncludingMirroredMaskGeometry)
{
    Canvas c(Size{10, 4});
    ASSERT_TRUE(c.h);
    c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    // Write the mask for columns 2..5 with a mirrored (clockwise) quad, colour writes off.
    c.d().SetColorWrite(false);
    c.d().SetStencil(true, Cmp::Always, 0, StencilOp::IncrSat, StencilOp::Zero);
    auto mirrored = testsupport::Quad(6, 0, -4, 4, 0xFFFFFFFF);
    testsupport::DrawVertices(c.d(), mirrored, Prim::TriFan);
    c.d().SetColorWrite(true);
    c.d().SetStencil(true, Cmp::Equal, 1, StencilOp::Keep, StencilOp::Keep);
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 10, 4, 0xFFFFFFFF), Prim::TriFan);
    const Image out = testsupport::ReadAll(c.d());
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(out.PixelArgb(x, 1), (x >= 2 && x < 6) ? 0xFFFFFFFFu : 0xFF000000u) << x;
}

// The back buffer has no depth or stencil of its own: frames are drawn aside, into a buffer with both, only
// from the first draw that could read or change them on. Every frame must show what a buffer that always had
// them shows, and a frame that needs neither goes back to the plain buffer.
TEST(Device, DepthAndStencilMadeForTheFramesThatUseThemGiveTheSamePixels)
{
    Canvas c(Size{8, 2});
    ASSERT_TRUE(c.h);
    Device& d = c.d();
    EXPECT_TRUE(d.GetCaps().depthStencil);
    d.SetDepth(true, true); // as the engine sets it on a device with depth
    const uint32_t blue = 0xFF0000FF, red = 0xFFFF0000, green = 0xFF00FF00, black = 0xFF000000;
    auto quad = [&](float x, float w, uint32_t argb, float z) {
        auto q = testsupport::Quad(x, 0, w, 2, argb);
        for (Vertex& v : q) v.z = z;
        testsupport::DrawVertices(d, q, Prim::TriFan);
    };
    auto frame = [&](const std::function<void()>& draw, float clearDepth = 1.0f) {
        d.BeginScene();
        d.Clear(true, true, false, black, clearDepth, 0);
        draw();
        d.EndScene();
        Image out = testsupport::ReadAll(d);
        EXPECT_EQ(d.Present(), Result::Ok);
        return out;
    };
    auto row = [](const Image& img) {
        std::vector<uint32_t> r;
        for (int x = 0; x < img.w; ++x) r.push_back(img.PixelArgb(x, 1));
        return r;
    };
    using Row = std::vector<uint32_t>;

    // Drawing on the far plane under the depth test: the plain buffer serves.
    EXPECT_EQ(row(frame([&] { quad(0, 8, blue, 0); })), Row(8, blue));
    EXPECT_FALSE(d.DrawsAside());

    // A quad before the far plane over columns 2..5: what was drawn first is carried over, and what comes
    // after on the far plane stays behind it.
    const Row inFront = {green, green, red, red, red, red, green, green};
    EXPECT_EQ(row(frame([&] { quad(0, 8, blue, 0), quad(2, 4, red, 10), quad(0, 8, green, 0); })), inFront);
    EXPECT_TRUE(d.DrawsAside());
    EXPECT_EQ(row(frame([&] { quad(0, 4, blue, 0), quad(2, 4, red, 10); })),
              (Row{blue, blue, red, red, red, red, black, black}));

    // The frame after one that used depth stays aside; the next one that needs nothing goes back.
    EXPECT_EQ(row(frame([&] { quad(0, 8, blue, 0); })), Row(8, blue));
    EXPECT_TRUE(d.DrawsAside());
    EXPECT_EQ(row(frame([&] { quad(0, 8, blue, 0); })), Row(8, blue));
    EXPECT_FALSE(d.DrawsAside());

    // Depth cleared nearer than the far plane hides later drawing on the far plane.
    EXPECT_EQ(row(frame([&] { quad(0, 8, blue, 0); }, 0.5f)), Row(8, black));
    EXPECT_TRUE(d.DrawsAside());

    // The stencil: a mask over columns 1..2 confines a later draw, after colour drawn on the plain buffer.
    frame([] {});
    frame([] {});
    ASSERT_FALSE(d.DrawsAside());
    const Image masked = frame([&] {
        quad(0, 8, blue, 0);
        d.Clear(false, false, true, 0, 1.0f, 0);
        d.SetColorWrite(false);
        d.SetStencil(true, Cmp::Always, 1, StencilOp::Replace, StencilOp::Keep);
        quad(1, 2, red, 0);
        d.SetColorWrite(true);
        d.SetStencil(true, Cmp::Equal, 1, StencilOp::Keep, StencilOp::Keep);
        quad(0, 8, green, 0);
        d.SetStencil(false, Cmp::Always, 0, StencilOp::Keep, StencilOp::Keep);
    });
    EXPECT_EQ(row(masked), (Row{blue, green, green, blue, blue, blue, blue, blue}));
}

TEST(Device, RenderSurfaceRowsRunTopDownAndDrawBackExactly)
{
    Canvas c(Size{64, 48});
    ASSERT_TRUE(c.h);
    std::unique_ptr<RenderSurface> surface;
    ASSERT_EQ(c.d().CreateRenderSurface(Size{64, 48}, true, surface), Result::Ok);
    const Image pattern = testsupport::Pattern(64, 48, 3);
    auto tex = MakeTexture(c.d(), pattern);

    ASSERT_TRUE(c.d().SetRenderTarget(surface.get()));
    EXPECT_EQ(c.d().RenderTargetSize(), (Size{64, 48}));
    c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    c.d().SetTexture(0, tex.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 64, 48, 0xFFFFFFFF), Prim::TriFan);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(testsupport::ReadAll(c.d()), pattern, &first), 0) << first;

    c.d().SetRenderTarget(nullptr);
    c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    c.d().SetTexture(0, surface.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 64, 48, 0xFFFFFFFF), Prim::TriFan);
    EXPECT_EQ(testsupport::CountDifferences(testsupport::ReadAll(c.d()), pattern, &first), 0) << first;
}

TEST(Device, TextureFormatsAndLocking)
{
    Canvas c(Size{4, 4});
    ASSERT_TRUE(c.h);
    c.d().SetBlend(false, Blend::One, Blend::Zero);
    c.d().SetAlphaTest(false, 0);

    std::unique_ptr<Texture> x8;
    ASSERT_EQ(c.d().CreateTexture(Size{4, 4}, Format::X8R8G8B8, Pool::Default, true, x8), Result::Ok);
    // Lock from another thread, as the video decoder does; uploaded when next drawn.
    std::thread writer([&] {
        Texture::Locked l = x8->Lock();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* p = l.bits + y * l.pitch + x * 4;
                p[0] = 0x30; p[1] = 0x20; p[2] = 0x10; p[3] = 0x00; // alpha byte ignored
            }
        x8->Unlock();
    });
    writer.join();
    c.d().SetTexture(0, x8.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 4, 0xFFFFFFFF), Prim::TriFan);
    EXPECT_EQ(testsupport::ReadAll(c.d()).PixelArgb(2, 2), 0xFF102030u);

    std::unique_ptr<Texture> a8;
    ASSERT_EQ(c.d().CreateTexture(Size{4, 4}, Format::A8, Pool::Default, false, a8), Result::Ok);
    Texture::Locked l = a8->Lock();
    EXPECT_EQ(l.pitch, 4);
    for (int i = 0; i < 16; ++i) l.bits[i] = 0x40;
    a8->Unlock();
    c.d().SetTexture(0, a8.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 4, 0xFFFF0000), Prim::TriFan);
    EXPECT_EQ(testsupport::ReadAll(c.d()).PixelArgb(1, 1), 0x40FF0000u);
}

// A picture without transparency is known to be opaque (the page background then skips its colour fill);
// one transparent texel, padding to a larger size, or a lock that may write anything take that away.
TEST(Device, TexturesFromOpaquePicturesAreMarkedOpaque)
{
    Canvas c(Size{4, 4});
    ASSERT_TRUE(c.h);
    std::unique_ptr<Texture> opaque = MakeTexture(c.d(), Solid(3, 2, 0xFF336699));
    ASSERT_TRUE(opaque);
    EXPECT_TRUE(opaque->IsOpaque());
    Image holed = Solid(3, 2, 0xFF336699);
    holed.SetPixelArgb(2, 1, 0xFE336699);
    EXPECT_FALSE(MakeTexture(c.d(), holed)->IsOpaque());
    std::unique_ptr<Texture> padded;
    ASSERT_EQ(c.d().CreateTextureFromImage(Solid(3, 2, 0xFF336699), Size{4, 4}, padded), Result::Ok);
    EXPECT_FALSE(padded->IsOpaque());
    opaque->Lock();
    opaque->Unlock();
    EXPECT_FALSE(opaque->IsOpaque());
    std::unique_ptr<Texture> empty;
    ASSERT_EQ(c.d().CreateTexture(Size{4, 4}, Format::A8R8G8B8, Pool::Default, false, empty), Result::Ok);
    EXPECT_FALSE(empty->IsOpaque());
}

TEST(Device, BadSizesAndInjectedFailures)
{
    DeviceOptions options;
    options.maxTextureSize = 256;
    auto h = HeadlessDevice::Create(Size{16, 16}, options);
    ASSERT_TRUE(h);
    Device& d = *h->device;
    EXPECT_EQ(d.GetCaps().maxTexW, 256);
    EXPECT_FALSE(d.GetCaps().hardware); // llvmpipe
    std::unique_ptr<Texture> t;
    EXPECT_EQ(d.CreateTexture(Size{0, 16}, Format::A8R8G8B8, Pool::Default, false, t), Result::InvalidCall);
    EXPECT_EQ(d.CreateTexture(Size{257, 16}, Format::A8R8G8B8, Pool::Default, false, t), Result::InvalidCall);
    EXPECT_EQ(d.CreateTexture(Size{256, 256}, Format::A8R8G8B8, Pool::Default, false, t), Result::Ok);

    d.InjectCreateFailure(ResourceKind::Texture, Result::OutOfVideoMemory, 1);
    EXPECT_EQ(d.CreateTexture(Size{8, 8}, Format::A8R8G8B8, Pool::Default, false, t), Result::OutOfVideoMemory);
    EXPECT_FALSE(t);
    EXPECT_EQ(d.CreateTexture(Size{8, 8}, Format::A8R8G8B8, Pool::Default, false, t), Result::Ok);

    d.InjectFault(Device::Fault::PresentDeviceLost);
    EXPECT_EQ(d.Present(), Result::DeviceLost);
    EXPECT_EQ(d.Present(), Result::Ok);
    d.InjectFault(Device::Fault::PresentDriverError);
    EXPECT_EQ(d.Present(), Result::DriverInternalError);
    d.InjectFault(Device::Fault::ResetFails);
    EXPECT_NE(d.Reset(false, Size{}), Result::Ok);
    EXPECT_EQ(d.Reset(false, Size{32, 32}), Result::Ok);
    EXPECT_EQ(d.GetCaps().backBuffer, (Size{32, 32}));

    Device::InjectCreateDeviceFailure(1);
    std::string error;
    EXPECT_FALSE(Device::Create(*h->host, DeviceOptions{}, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Device, ResourcesOutlivingTheDeviceBecomeEmpty)
{
    auto h = HeadlessDevice::Create(Size{8, 8});
    ASSERT_TRUE(h);
    std::unique_ptr<Texture> t;
    ASSERT_EQ(h->device->CreateTexture(Size{4, 4}, Format::A8R8G8B8, Pool::Default, false, t), Result::Ok);
    EXPECT_EQ(h->device->LiveResourceCount(), 1u);
    h->device.reset();
    EXPECT_EQ(t->GetDevice(), nullptr);
    EXPECT_EQ(t->GLName(), 0u);
    t.reset(); // no GL call on a dead device
}

TEST(Image, DecodeEncodeAndColourKey)
{
    Image img = Solid(3, 2, 0xFFFF00FF);
    img.SetPixelArgb(1, 1, 0x80102030);
    const auto png = EncodePng(img);
    ASSERT_FALSE(png.empty());
    auto back = DecodeImage(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(testsupport::CountDifferences(*back, img), 0);
    EXPECT_EQ(ImageInfo(png.data(), png.size())->w, 3);
    ApplyColorKey(*back, 0xFFFF00FF);
    EXPECT_EQ(back->PixelArgb(0, 0), 0u);
    EXPECT_EQ(back->PixelArgb(1, 1), 0x80102030u);

    const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(DecodeImage(junk, sizeof(junk)));
    EXPECT_FALSE(ImageInfo(junk, sizeof(junk)));
    EXPECT_FALSE(DecodeImage(nullptr, 0));

    const Image cropped = CropOrPad(img, Size{2, 4});
    EXPECT_EQ(cropped.PixelArgb(1, 1), 0x80102030u);
    EXPECT_EQ(cropped.PixelArgb(0, 3), 0u);
    EXPECT_EQ(NextPowerOfTwo(300), 512);
    EXPECT_EQ(NextPowerOfTwo(512), 512);
}

namespace {

// A frame that changes everything a draw depends on between small draws: world matrices (turned, scaled,
// mirrored), fans, strips and lists, textures, blending, the colour operation, a stencil mask, an
// off-screen target drawn back as a texture, and texels rewritten between two draws of the same texture.
Image DrawVariedFrame(Device& d, bool batching)
{
    d.SetBatching(batching);
    const Size size{96, 64};
    const Mat4 canvas = testsupport::CanvasWorld(size);
    d.SetWorld(canvas);
    d.Clear(true, true, true, 0xFF102030, 1.0f, 0);
    auto pattern = MakeTexture(d, testsupport::Pattern(16, 16, 7));
    auto translucent = MakeTexture(d, Solid(8, 8, 0x80FF8000));
    std::unique_ptr<Texture> dynamic;
    EXPECT_EQ(d.CreateTexture(Size{4, 4}, Format::A8R8G8B8, Pool::Default, true, dynamic), Result::Ok);
    auto fill = [&](uint8_t b, uint8_t g, uint8_t r) {
        Texture::Locked l = dynamic->Lock();
        for (int i = 0; i < 16; ++i) {
            l.bits[i * 4] = b, l.bits[i * 4 + 1] = g, l.bits[i * 4 + 2] = r, l.bits[i * 4 + 3] = 0xFF;
        }
        dynamic->Unlock();
    };

    d.SetTexture(0, pattern.get());
    for (int i = 0; i < 12; ++i) {
        const float angle = 0.37f * float(i);
        d.SetWorld(RotationZ(angle) * Scaling(1.0f + 0.1f * float(i % 3), i % 4 == 0 ? -1.0f : 1.0f, 1) *
                   Translation(float(8 + (i * 13) % 80), float(8 + (i * 7) % 48), 0) * canvas);
        testsupport::DrawVertices(d, testsupport::Quad(-6, -6, 12, 12, 0xFFFFFFFF - uint32_t(i) * 0x10), Prim::TriFan);
    }
    d.SetWorld(canvas);
    std::vector<Vertex> strip = {{40, 40, 0, 0xFF00FF00, 0, 0, 0, 0}, {40, 60, 0, 0xFF0000FF, 0, 1, 0, 0},
                                 {55, 38, 0, 0xFFFF0000, 1, 0, 0, 0}, {58, 62, 0, 0xFFFFFFFF, 1, 1, 0, 0},
                                 {70, 45, 0, 0xFF00FFFF, 0, 0, 0, 0}};
    testsupport::DrawVertices(d, strip, Prim::TriStrip);
    d.SetTexture(0, translucent.get());
    const auto quad = testsupport::Quad(30, 10, 30, 20, 0xFFFFFFFF);
    const std::vector<Vertex> list = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
    testsupport::DrawVertices(d, list, Prim::TriList);
    d.SetBlend(true, Blend::SrcAlpha, Blend::One);
    d.SetColorOp(ColorOp::Lerp);
    testsupport::DrawVertices(d, testsupport::Quad(20, 20, 30, 30, 0xC0808080), Prim::TriFan);
    d.SetColorOp(ColorOp::Modulate);
    d.SetBlend(true, Blend::SrcAlpha, Blend::InvSrcAlpha);

    // Texels that change between two draws of the texture: each draw shows what was there when it was made.
    d.SetTexture(0, dynamic.get());
    fill(0, 0, 255);
    testsupport::DrawVertices(d, testsupport::Quad(0, 50, 10, 10, 0xFFFFFFFF), Prim::TriFan);
    fill(0, 255, 0);
    testsupport::DrawVertices(d, testsupport::Quad(12, 50, 10, 10, 0xFFFFFFFF), Prim::TriFan);

    // A mask, then drawing confined to it.
    d.SetTexture(0, nullptr);
    d.SetColorWrite(false);
    d.SetStencil(true, Cmp::Always, 0, StencilOp::IncrSat, StencilOp::Zero);
    testsupport::DrawVertices(d, testsupport::Quad(60, 0, 20, 30, 0xFFFFFFFF), Prim::TriFan);
    d.SetColorWrite(true);
    d.SetStencil(true, Cmp::Equal, 1, StencilOp::Keep, StencilOp::Keep);
    d.SetTexture(0, pattern.get());
    testsupport::DrawVertices(d, testsupport::Quad(50, 5, 40, 40, 0xFFFFFFFF), Prim::TriFan);
    d.SetStencil(false, Cmp::Always, 0, StencilOp::Keep, StencilOp::Keep);

    // Off-screen: drawn into, then drawn back.
    std::unique_ptr<RenderSurface> surface;
    EXPECT_EQ(d.CreateRenderSurface(Size{16, 16}, true, surface), Result::Ok);
    d.SetRenderTarget(surface.get());
    d.SetViewport(Rect{0, 0, 16, 16});
    d.SetWorld(testsupport::CanvasWorld(Size{16, 16}));
    d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
    testsupport::DrawVertices(d, testsupport::Quad(2, 2, 12, 6, 0xFFFFFFFF), Prim::TriFan);
    d.SetRenderTarget(nullptr);
    testsupport::SetCanvasTransforms(d, size);
    d.SetTexture(0, surface.get());
    testsupport::DrawVertices(d, testsupport::Quad(70, 40, 16, 16, 0xFFFFFFFF), Prim::TriFan);
    d.SetTexture(0, nullptr);
    return testsupport::ReadAll(d);
}

} // namespace

TEST(Device, BatchedDrawsGiveTheSamePixelsAsDrawsMadeOneByOne)
{
    Canvas c(Size{96, 64});
    ASSERT_TRUE(c.h);
    const Image alone = DrawVariedFrame(c.d(), false);
    testsupport::SetEngineDefaults(c.d());
    const Image batched = DrawVariedFrame(c.d(), true);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(batched, alone, &first), 0) << first;
    testsupport::DumpPng(batched, "batched");
    // The frame did draw what it meant to: the two versions of the rewritten texture side by side.
    EXPECT_EQ(batched.PixelArgb(5, 55), 0xFFFF0000u);
    EXPECT_EQ(batched.PixelArgb(17, 55), 0xFF00FF00u);
}

// Pictures drawn one texel per pixel are sampled without filtering (the same texels for less work); every
// other placement still filters. Batched draws, where the choice is made, give the pixels of draws made one by
// one, and a picture placed at whole pixels, mirrored or not, shows its texels exactly.
TEST(Device, DrawsOneTexelPerPixelShowThePictureExactlyAndOthersStillFilter)
{
    const Size size{80, 48};
    Canvas c(size);
    ASSERT_TRUE(c.h);
    const Image pattern = testsupport::Pattern(16, 12, 3);
    auto texture = MakeTexture(c.d(), pattern);
    ASSERT_TRUE(texture);
    // x, y, width, height (a negative width mirrors the picture).
    const float quads[][4] = {{4, 4, 16, 12},     {40, 4, -16, 12},  {44.5f, 4, 16, 12}, {4, 24.25f, 16, 12},
                              {24, 24, 17, 12},   {44, 24.5f, 16, 12}, {62, 30, 8, 6}};
    auto frame = [&](bool batching) {
        testsupport::SetEngineDefaults(c.d());
        c.d().SetBatching(batching);
        c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
        c.d().SetTexture(0, texture.get());
        for (const auto& q : quads)
            testsupport::DrawVertices(c.d(), testsupport::Quad(q[0], q[1], q[2], q[3], 0xFFFFFFFF), Prim::TriFan);
        c.d().SetBatching(false);
        return testsupport::ReadAll(c.d());
    };
    const Image alone = frame(false);
    const Image batched = frame(true);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(batched, alone, &first), 0) << first;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(batched.PixelArgb(4 + x, 4 + y), pattern.PixelArgb(x, y)) << x << "," << y;
            ASSERT_EQ(batched.PixelArgb(39 - x, 4 + y), pattern.PixelArgb(x, y)) << x << "," << y << " mirrored";
        }
    // A half-pixel placement blends neighbouring texels: some pixel differs from every texel of its row.
    int blended = 0;
    for (int x = 1; x < 15; ++x) {
        const uint32_t p = batched.PixelArgb(45 + x, 8);
        bool anyTexel = false;
        for (int t = 0; t < 16; ++t) anyTexel = anyTexel || pattern.PixelArgb(t, 4) == p;
        blended += anyTexel ? 0 : 1;
    }
    EXPECT_GT(blended, 0);
}

TEST(Device, BlendingAndTheAlphaTestAreLeftOutOnlyWhereNoPixelChanges)
{
    // Pictures drawn as the engine draws them (source over by its alpha, alpha test at one) over a
    // background, four columns each. An opaque picture with opaque corners is drawn without blending and
    // shows its texels; everything else shows what blending and the alpha test give.
    Canvas c(Size{32, 2});
    ASSERT_TRUE(c.h);
    Device& d = c.d();
    const uint32_t back = 0xFF204080, green = 0xFF00FF00;
    // Texel columns: opaque red, transparent blue, half-transparent green, white at alpha 100.
    Image mixed = Solid(4, 2, 0xFFFF0000);
    for (int y = 0; y < 2; ++y) {
        mixed.SetPixelArgb(1, y, 0x000000FF);
        mixed.SetPixelArgb(2, y, 0x8000FF00);
        mixed.SetPixelArgb(3, y, 0x64FFFFFF);
    }
    const Image pattern = testsupport::Pattern(4, 2, 5);
    auto opaque = MakeTexture(d, pattern), translucent = MakeTexture(d, mixed), edited = MakeTexture(d, pattern),
         dark = MakeTexture(d, Solid(4, 2, 0xFF101010)), white = MakeTexture(d, Solid(4, 2, 0xFFFFFFFF));
    ASSERT_TRUE(opaque && translucent && edited && dark && white);
    {
        // A picture made opaque and then given a transparent column.
        Texture::Locked l = edited->Lock();
        for (int y = 0; y < 2; ++y) l.bits[y * l.pitch + 1 * 4 + 3] = 0;
        edited->Unlock();
    }
    auto draw = [&](Texture* t, float x, uint32_t corners, float z = 0) {
        d.SetTexture(0, t);
        auto q = testsupport::Quad(x, 0, 4, 2, corners);
        for (Vertex& v : q) v.z = z;
        testsupport::DrawVertices(d, q, Prim::TriFan);
    };
    auto over = [](uint32_t dst, uint32_t src) {
        const float a = float(src >> 24) / 255.0f;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float s = float((src >> shift) & 0xFF), t = float((dst >> shift) & 0xFF);
            out |= uint32_t(std::lround(s * a + t * (1 - a))) << shift;
        }
        return out;
    };
    auto near = [](uint32_t a, uint32_t b) { return testsupport::ChannelsWithin(a, b, 1); };
    for (const bool batching : {false, true}) {
        SCOPED_TRACE(batching ? "batched" : "one by one");
        testsupport::SetEngineDefaults(d);
        d.SetBatching(batching);
        ASSERT_TRUE(d.BeginScene());
        d.Clear(true, true, true, back, 1.0f, 0);
        draw(opaque.get(), 0, 0xFFFFFFFF);
        if (!batching) {
            EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "an opaque picture is drawn without blending";
        }
        draw(opaque.get(), 4, 0x80FFFFFF);
        if (!batching) {
            EXPECT_TRUE(glIsEnabled(GL_BLEND));
        }
        draw(translucent.get(), 8, 0xFFFFFFFF);
        draw(edited.get(), 12, 0xFFFFFFFF);
        d.SetBlend(true, Blend::One, Blend::One);
        draw(dark.get(), 16, 0xFFFFFFFF);
        d.SetBlend(true, Blend::SrcAlpha, Blend::InvSrcAlpha);
        d.SetAlphaTest(true, 128);
        draw(translucent.get(), 20, 0xFFFFFFFF);
        // The translucent picture as a stencil mask: only texels that pass the alpha test mark it.
        d.SetAlphaTest(true, 1);
        d.SetColorWrite(false);
        d.SetStencil(true, Cmp::Always, 1, StencilOp::Replace, StencilOp::Keep);
        draw(translucent.get(), 24, 0xFFFFFFFF);
        d.SetColorWrite(true);
        d.SetStencil(true, Cmp::Equal, 1, StencilOp::Keep, StencilOp::Keep);
        draw(white.get(), 24, green);
        d.SetStencil(false, Cmp::Always, 0, StencilOp::Keep, StencilOp::Keep);
        // In front under the depth test: only texels that pass the alpha test hide what comes behind.
        d.SetDepth(true, true);
        draw(translucent.get(), 28, 0xFFFFFFFF, 10);
        draw(white.get(), 28, green, 5);
        d.SetDepth(false, false);
        d.SetBatching(false);
        d.EndScene();
        const Image out = testsupport::ReadAll(d);
        EXPECT_EQ(d.Present(), Result::Ok);
        auto at = [&](int x) { return out.PixelArgb(x, 1); };
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(at(x), pattern.PixelArgb(x, 1));
            EXPECT_TRUE(near(at(4 + x), over(back, (pattern.PixelArgb(x, 1) & 0xFFFFFF) | 0x80000000u))) << std::hex << at(4 + x);
            EXPECT_TRUE(near(at(8 + x), over(back, mixed.PixelArgb(x, 1)))) << std::hex << at(8 + x);
            EXPECT_EQ(at(12 + x), x == 1 ? back : pattern.PixelArgb(x, 1));
        }
        EXPECT_EQ(at(9), back) << "a transparent texel leaves the background";
        EXPECT_EQ(at(16), 0xFF305090u) << "additive blending is kept";
        EXPECT_EQ(at(20), 0xFFFF0000u);
        EXPECT_EQ(at(21), back);
        EXPECT_TRUE(near(at(22), over(back, mixed.PixelArgb(2, 1))));
        EXPECT_EQ(at(23), back) << "alpha 100 fails a test at 128";
        EXPECT_EQ(at(24), green);
        EXPECT_EQ(at(25), back) << "a transparent texel marks no stencil";
        EXPECT_EQ(at(26), green);
        EXPECT_EQ(at(27), green);
        EXPECT_EQ(at(28), 0xFFFF0000u);
        EXPECT_EQ(at(29), green) << "a transparent texel leaves no depth";
        EXPECT_TRUE(near(at(30), over(back, mixed.PixelArgb(2, 1))));
        EXPECT_TRUE(near(at(31), over(back, mixed.PixelArgb(3, 1))));
    }
}

TEST(Device, DrawsWaitingForATextureStillShowItWhenItIsDeleted)
{
    Canvas c(Size{8, 8});
    ASSERT_TRUE(c.h);
    c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    auto red = MakeTexture(c.d(), Solid(2, 2, 0xFFFF0000));
    c.d().SetTexture(0, red.get());
    testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 4, 8, 0xFFFFFFFF), Prim::TriFan);
    red.reset();
    testsupport::DrawVertices(c.d(), testsupport::Quad(4, 0, 4, 8, 0xFF0000FF), Prim::TriFan);
    const Image out = testsupport::ReadAll(c.d());
    EXPECT_EQ(out.PixelArgb(1, 4), 0xFFFF0000u);
    EXPECT_EQ(out.PixelArgb(6, 4), 0xFF0000FFu);
}

TEST(Device, FramesPresentedOffScreenDoNotPileUpInTheDriver)
{
    // Frames nobody reads back, each drawing with a texture it deletes. Presenting hands each frame to the
    // driver; left queued, a software driver would keep every frame's draws and their textures (256 KB
    // each here) until something reads pixels back. The heap checked (allocator's count of bytes in use)
    // must not grow with the number of frames.
    Canvas c(Size{8, 8});
    ASSERT_TRUE(c.h);
    auto frame = [&] {
        ASSERT_TRUE(c.d().BeginScene());
        c.d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
        auto red = MakeTexture(c.d(), Solid(256, 256, 0xFFFF0000));
        c.d().SetTexture(0, red.get());
        testsupport::DrawVertices(c.d(), testsupport::Quad(0, 0, 8, 8, 0xFFFFFFFF), Prim::TriFan);
        red.reset();
        ASSERT_TRUE(c.d().EndScene());
        ASSERT_EQ(c.d().Present(), Result::Ok);
    };
    for (int i = 0; i < 10; ++i) frame();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 200; ++i) frame();
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + (16u << 20)) << "200 frames kept " << (after - before) / 1024 << " KB";
    // What was drawn is on the target.
    EXPECT_EQ(testsupport::ReadAll(c.d()).PixelArgb(4, 4), 0xFFFF0000u);
}

namespace {

// The varied frame on a fresh device that keeps its shader programs in `folder` (none when empty), and how
// many programs the device had to compile for it.
Image DrawWithProgramCache(const std::string& folder, int& compiled)
{
    SetProgramCacheFolder(folder);
    const int before = CompiledProgramCount();
    Image out;
    if (auto h = HeadlessDevice::Create(Size{96, 64})) {
        testsupport::SetCanvasTransforms(*h->device, Size{96, 64});
        testsupport::SetEngineDefaults(*h->device);
        out = DrawVariedFrame(*h->device, true);
    }
    compiled = CompiledProgramCount() - before;
    SetProgramCacheFolder("");
    return out;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
    return files;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST(Device, ProgramCacheServesLaterDevicesWithTheSamePixelsAndPassesOverDamagedFiles)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "program-cache";
    // Starts cold also when the test is repeated in one run (the program's temporary folder outlives a test).
    std::filesystem::remove_all(folder);
    int compiled = 0;
    const Image reference = DrawWithProgramCache("", compiled);
    ASSERT_GT(reference.w, 0);
    const int variants = compiled;
    ASSERT_GT(variants, 1);

    EXPECT_EQ(testsupport::CountDifferences(DrawWithProgramCache(folder, compiled), reference), 0);
    EXPECT_EQ(compiled, variants);
    if (FilesIn(folder).empty()) GTEST_SKIP() << "the driver offers no program binaries";
    EXPECT_EQ(int(FilesIn(folder).size()), variants);
    EXPECT_EQ(testsupport::CountDifferences(DrawWithProgramCache(folder, compiled), reference), 0);
    EXPECT_EQ(compiled, 0);

    // Each file: a 32-byte header (the binary's 64-bit FNV-1a hash at byte 16), then the driver's binary.
    const auto rehash = [](std::string& bytes) {
        uint64_t h = 14695981039346656037ull;
        for (size_t i = 32; i < bytes.size(); ++i) h = (h ^ uint8_t(bytes[i])) * 1099511628211ull;
        std::memcpy(bytes.data() + 16, &h, sizeof h);
    };
    const struct
    {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"a byte of the binary changed", [](std::string& b) { b[b.size() - 3] ^= 0x5A; }},
        {"a binary the driver refuses", [&](std::string& b) {
             std::fill(b.begin() + 32, b.end(), 'x');
             rehash(b);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& file : FilesIn(folder)) {
            std::string bytes = ReadBytes(file);
            c.damage(bytes);
            WriteBytes(file, bytes);
        }
        // Damaged files are compiled over, with the same pixels, and replaced for the next run.
        EXPECT_EQ(testsupport::CountDifferences(DrawWithProgramCache(folder, compiled), reference), 0);
        EXPECT_EQ(compiled, variants);
        DrawWithProgramCache(folder, compiled);
        EXPECT_EQ(compiled, 0);
    }
}
