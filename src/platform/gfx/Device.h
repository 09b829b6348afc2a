#pragma once
// The drawing device over OpenGL 3.3 core. A shader stands in for the fixed two-stage texture pipeline
// (stage 0: texture with the diffuse colour by a colour operation; stage 1: modulated by the mask texture),
// followed by the alpha test; it is built in variants, one per combination of these in use, on first use;
// then blending, and stencil and depth tests. Conventions follow the classic
// left-handed device: row-vector matrices, pixel centres on integer coordinates, top-left viewports,
// 0xAARRGGBB colours, depth 0..1. Every setter has a getter so callers can save and restore state.
//
// Small triangle draws are batched: consecutive draws into the same target with the same render state,
// textures, projection and viewport are collected, each with its own world matrix, and sent to GL as one
// draw. Anything else that depends on the order of drawing (another kind of draw, a clear, a read-back, a
// target, texture or state change, presenting, deleting a texture in use) sends the batch first, so what
// ends up on the target is exactly what drawing one at a time gives. Code that calls GL itself calls
// Flush first.
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Resources.h"
#include "platform/gfx/SurfaceHost.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {

struct Caps
{
    bool hardware = false;     // false on a software rasteriser (llvmpipe, softpipe)
    bool fullScreen = false;
    bool vsync = true;
    bool depthStencil = false; // a 24-bit depth and 8-bit stencil buffer is attached (or made when needed)
    bool pow2Only = false;     // textures are restricted to power-of-two sizes
    int msaa = 0;              // samples of the back buffer
    Size backBuffer;           // nominal back-buffer size
    Size display;
    uint32_t textureMemory = 0;
    int maxTexW = 0;
    int maxTexH = 0;
    std::string renderer;
    std::string vendor;
    std::string version;
};

struct DeviceOptions
{
    Size size{800, 600};
    bool fullScreen = false;
    bool vsync = true;
    bool useDisplaySize = false;
    // Test overrides of what the driver reports.
    std::optional<int> maxTextureSize;
    std::optional<bool> pow2Only;
    std::optional<uint32_t> textureMemory;
    std::optional<bool> hardware;
};

struct SamplerState
{
    Filter min = Filter::Point;
    Filter mag = Filter::Point;
    Address u = Address::Wrap;
    Address v = Address::Wrap;
    bool operator==(const SamplerState&) const = default;
};

// Everything the draw calls depend on besides textures, matrices and the vertex buffer.
struct RenderState
{
    bool blend = false;
    Blend src = Blend::One;
    Blend dst = Blend::Zero;
    bool separateAlpha = false;
    Blend srcAlpha = Blend::One;
    Blend dstAlpha = Blend::Zero;
    bool alphaTest = false; // passes alpha >= alphaRef / 255
    uint8_t alphaRef = 0;
    bool depthTest = false;
    bool depthWrite = false;
    bool stencil = false;
    Cmp stencilFunc = Cmp::Always;
    uint8_t stencilRef = 0;
    StencilOp stencilPass = StencilOp::Keep;
    StencilOp stencilFail = StencilOp::Keep;
    bool colorWrite = true;
    ColorOp colorOp0 = ColorOp::Modulate;
    SamplerState sampler[2];
    bool lineAntialias = false;
    bool multisample = true;
    // Drawing confined to a rectangle of the target's pixels, in GL's framebuffer coordinates.
    bool scissor = false;
    Rect scissorRect;
    bool operator==(const RenderState&) const = default;
};

class Device
{
public:
    enum class Fault { PresentDeviceLost, PresentDriverError, ResetFails };

    // Makes the host's context current and builds the device on it. Null (and the reason in error) when
    // the context is missing, too old or lacks what the engine needs.
    static std::unique_ptr<Device> Create(SurfaceHost& host, const DeviceOptions& options, std::string* error);
    // The next `times` calls of Create fail as if no suitable context existed.
    static void InjectCreateDeviceFailure(int times);

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const Caps& GetCaps() const { return m_caps; }
    SurfaceHost& Host() { return m_host; }

    bool BeginScene();
    bool EndScene();
    // Shows the frame. Reports DeviceLost or DriverInternalError when a fault was injected.
    Result Present();
    // Re-applies the device to the window after a loss or for a mode change; size 0 keeps the back buffer.
    // A swap interval, when given, replaces the one the device was created with (0 immediate, 1 each vblank).
    Result Reset(bool fullScreen, Size backBuffer, std::optional<int> swapInterval = std::nullopt);
    uint32_t AvailableTextureMemory() const { return m_caps.textureMemory; }

    // Clears the viewport of the current target, whatever the write masks.
    bool Clear(bool target, bool depth, bool stencil, uint32_t argb, float z, uint8_t s);

    void SetViewport(Rect viewport) { m_viewport = viewport; }
    Rect GetViewport() const { return m_viewport; }
    // The pixels of the current target whose centres the unit square under `world` covers, when they form a
    // rectangle (the square stays axis-aligned) and no edge passes through a pixel centre, in the form the
    // scissor rectangle takes; false otherwise.
    bool CoveredPixels(const Mat4& world, Rect& pixels) const;
    void SetWorld(const Mat4& m) { m_world = m; }
    const Mat4& GetWorld() const { return m_world; }
    void SetProjection(const Mat4& m) { m_projection = m; }
    const Mat4& GetProjection() const { return m_projection; }

    RenderState& State() { return m_state; }
    const RenderState& State() const { return m_state; }
    void SetState(const RenderState& state) { m_state = state; }
    void SetBlend(bool on, Blend src, Blend dst);
    void SetSeparateAlpha(bool on, Blend srcAlpha, Blend dstAlpha);
    void SetAlphaTest(bool on, uint8_t ref);
    void SetDepth(bool test, bool write);
    void SetStencil(bool on, Cmp func, uint8_t ref, StencilOp pass, StencilOp fail);
    void SetColorWrite(bool on) { m_state.colorWrite = on; }
    void SetColorOp(ColorOp op) { m_state.colorOp0 = op; }
    void SetSampler(int stage, const SamplerState& sampler);
    void SetSamplerAddress(int stage, Address u, Address v);
    void SetSamplerFilter(int stage, Filter min, Filter mag);

    // Null binds nothing: the stage then reads opaque white.
    void SetTexture(int stage, Texture* texture);
    Texture* GetTexture(int stage) const;
    void SetVertexBuffer(VertexBuffer* buffer) { m_vertexBuffer = buffer; }
    VertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    bool DrawPrimitive(Prim prim, uint32_t startVertex, uint32_t primitiveCount);
    // Sends the batched draws to GL.
    void Flush();
    // Off: every draw goes to GL as it is made (for comparisons; the pixels are the same either way).
    void SetBatching(bool on);
    bool IsBatching() const { return m_batching; }

    // Null is the back buffer. The viewport is left as it is.
    bool SetRenderTarget(RenderSurface* surface);
    RenderSurface* GetRenderTarget() const { return m_target; }
    Size RenderTargetSize() const;

    Result CreateTexture(Size size, Format format, Pool pool, bool dynamic, std::unique_ptr<Texture>& out);
    // A texture holding the picture (top-left, cropped or padded with transparent black to `size`).
    // Takes the picture by value: moved in, it is cropped and converted in place rather than copied.
    Result CreateTextureFromImage(Image image, Size size, std::unique_ptr<Texture>& out);
    Result CreateRenderSurface(Size size, bool depthStencil, std::unique_ptr<RenderSurface>& out);
    Result CreateVertexBuffer(uint32_t vertices, std::unique_ptr<VertexBuffer>& out);

    // Pixels of the current render target inside the rectangle (top-left origin), top row first.
    Image ReadPixels(Rect area);
    // Whether the frame now goes to the back buffer's copy with depth and stencil, made aside for frames that
    // use them when the back buffer has none of its own.
    bool DrawsAside() const { return m_onDepthBuffer; }

    void InjectFault(Fault fault, int times = 1);
    // The next `times` creations of the kind fail with the result.
    void InjectCreateFailure(ResourceKind kind, Result result, int times = 1);

    // Resource bookkeeping (used by the resources themselves).
    void Track(Resource* r);
    void Untrack(Resource* r);
    // A texture or render surface is about to lose its GL objects (or have its texels read back).
    void Releasing(const Resource* r);
    size_t LiveResourceCount() const { return m_resources.size(); }
    // Makes this device's context current when another device's was (tests may run several).
    void MakeCurrent();

private:
    Device(SurfaceHost& host);
    bool Init(const DeviceOptions& options, std::string* error);
    bool BuildBackBuffer();
    void DropBackBuffer();
    // A back buffer without depth and stencil of its own gets them only for the frames that use them: a
    // software renderer draws a colour-only buffer markedly faster. Until a draw could read or change depth
    // or stencil, the frame goes to the plain buffer, whose depth then reads as all far and its stencil as
    // all zero; from that draw on it goes to a buffer with both, which starts with the plain buffer's colours.
    unsigned BackFramebuffer() const { return m_onDepthBuffer ? m_depthFbo : m_backFbo; }
    // Before a draw to the back buffer under the current state; `nearer`: some of it lies before the far plane.
    void PrepareBackBuffer(bool nearer);
    // After that draw: what it left in depth and stencil.
    void NoteBackBufferDraw(bool nearer);
    bool MoveToDepthBuffer();
    void DropDepthBuffer();
    void CopyColor(unsigned from, unsigned to, Size size);
    // Whether any of the triangles under the world matrix comes before the far plane.
    bool NearerThanFar(const Vertex* vertices, uint32_t count, const Mat4& world) const;
    bool TakeFault(Fault fault);
    bool TakeCreateFailure(ResourceKind kind, Result& result);
    void ApplyTarget();
    void ApplyState();
    struct Program;
    // What a shader variant is specialised on.
    struct ProgramKey
    {
        int colorOp = 0;
        bool mask = false;
        bool alphaTest = false;
        bool operator==(const ProgramKey&) const = default;
    };
    // Chooses (building on first use) the variant for the current state and sets its uniforms. False when
    // the variant cannot be built: the draw is dropped.
    bool ApplyTransforms(bool batched);
    Program* ProgramFor(const ProgramKey& key);
    Program* BuildProgram(const ProgramKey& key, std::string* error);
    void InvalidatePrograms();
    void BindTextures(bool upload);
    bool AddToBatch(Prim prim, const Vertex* vertices, uint32_t count);
    // `nearer`: some of the triangles lie before the far plane on a back buffer whose depth is made when needed.
    bool QueueInBatch(Prim prim, const Vertex* vertices, uint32_t count, bool nearer);
    // Where points under a world matrix land in the current target's framebuffer (GL's coordinates, pixel
    // centres at half-integers), placed as the vertex shader places them.
    struct Placement
    {
        Mat4 m; // world and projection together
        float w = 0, h = 0;               // the viewport's size
        float left = 0, bottom = 0;       // its corner in the framebuffer
        bool flipped = false;             // a render surface: its row 0 is the top
        Vec2 At(float x, float y, float z) const;
    };
    Placement PlacementOf(const Mat4& world) const;
    // Whether the triangles put texture 0 on the target one texel per pixel, texel centres on pixel centres.
    bool TexelsMeetPixels(const Vertex* vertices, uint32_t count) const;
    // Switches texture 0 to nearest sampling for these triangles when that reads exactly what filtering would.
    bool UnfilteredWhereExact(const Vertex* vertices, uint32_t count);
    // Leaves blending and the alpha test out of these triangles where they cannot change a pixel of them;
    // `nearer`: some of them lie before the far plane.
    void LeaveOutWhatChangesNothing(const Vertex* vertices, uint32_t count, bool nearer);
    // Whether the current target has a depth and stencil buffer for a draw (`nearer`: before the far plane).
    bool TargetKeepsDepth(bool nearer) const;
    // Whether these triangles lie before the far plane on a back buffer whose depth is made when needed;
    // null vertices (not known here) count as before it.
    bool DrawsNearer(const Vertex* vertices, uint32_t count) const;
    // Nearest sampling and no blending or alpha test where the triangles show the same pixels without them.
    // Returns the caller's state, which goes back once the draw is applied or queued.
    RenderState EaseStateFor(const Vertex* vertices, uint32_t count, bool nearer);
    bool BatchAccepts(uint32_t vertexCount) const;
    void OpenBatch();

    struct Batch;
    SurfaceHost& m_host;
    Caps m_caps;
    unsigned m_vertexShader = 0;
    std::vector<std::unique_ptr<Program>> m_programs;
    unsigned m_usedProgram = 0; // the program GL has in use; 0 when not known
    bool m_sharedBound = false; // samplers and the matrix block are bound in this context
    unsigned m_vao = 0;
    std::unique_ptr<Batch> m_batch;
    unsigned m_white = 0;
    unsigned m_samplers[2] = {0, 0};
    unsigned m_backFbo = 0, m_backColor = 0;
    Size m_backFboSize;
    bool m_lazyDepthStencil = false; // the back buffer's depth and stencil are made when needed
    unsigned m_depthFbo = 0, m_depthColor = 0, m_depthStencil = 0;
    Size m_depthFboSize;
    bool m_onDepthBuffer = false;                        // the frame is drawn into m_depthFbo
    bool m_depthClean = true, m_stencilClean = true;     // there: depth all far, stencil all zero
    bool m_depthNeeded = false, m_depthNeededBefore = false; // this frame, the frame before needed them

    Rect m_viewport;
    Mat4 m_world;
    Mat4 m_projection;
    RenderState m_state;
    Texture* m_textures[2] = {nullptr, nullptr};
    VertexBuffer* m_vertexBuffer = nullptr;
    RenderSurface* m_target = nullptr;
    bool m_inScene = false;

    // What GL currently holds, to skip redundant calls.
    RenderState m_applied;
    bool m_appliedValid = false;
    unsigned m_boundVbo = ~0u;
    unsigned m_boundVao = 0;
    bool m_batching = true;

    std::vector<Resource*> m_resources;
    std::vector<std::pair<Fault, int>> m_faults;
    struct CreateFailure
    {
        ResourceKind kind;
        Result result;
        int times;
    };
    std::vector<CreateFailure> m_createFailures;
};

} // namespace gfx
