#include <epoxy/gl.h>

#include "platform/gfx/Device.h"
#include "platform/gfx/ProgramCache.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace gfx {
namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aMask;
layout(location = 4) in uint aWorld;
uniform mat4 uWorld;
uniform mat4 uProj;
// Batched draws carry their world matrices here, one per draw, picked by aWorld.
uniform bool uBatched;
layout(std140) uniform Worlds { mat4 uWorlds[256]; };
// x: +1/width, y: -1/height (moves pixel centres from integer coordinates to GL's half-integers),
// z: +1 for the back buffer, -1 for render surfaces (their row 0 is the top, as in image files).
uniform vec3 uFix;
out vec4 vColor;
out vec2 vUv;
out vec2 vMask;
void main()
{
    mat4 world = uBatched ? uWorlds[aWorld] : uWorld;
    vec4 p = uProj * (world * vec4(aPos, 1.0));
    p.x += uFix.x * p.w;
    p.y = uFix.z * (p.y + uFix.y * p.w);
    p.z = 2.0 * p.z - p.w;
    gl_Position = p;
    vColor = aColor;
    vUv = aUv;
    vMask = aMask;
}
)";

// Compiled once per combination of colour operation, mask and alpha test (the defines come first), so each
// draw runs only the work its state asks for: a plain textured draw reads one texture and never discards.
const char* kFragmentShader = R"(
in vec4 vColor;
in vec2 vUv;
in vec2 vMask;
uniform sampler2D uTex0;
#if MASK
uniform sampler2D uTex1;
#endif
#if ALPHA_TEST
uniform float uAlphaRef;
#endif
out vec4 fragColor;
void main()
{
    vec4 t0 = texture(uTex0, vUv);
    vec4 d = vColor;
#if COLOR_OP == 12
    vec3 c = t0.rgb * d.a + d.rgb * (1.0 - d.a);
#elif COLOR_OP == 26
    vec3 c = d.rgb * t0.rgb + (1.0 - d.rgb) * d.rgb;
#elif COLOR_OP == 2
    vec3 c = t0.rgb;
#else
    vec3 c = t0.rgb * d.rgb;
#endif
    float a = t0.a * d.a;
#if MASK
    vec4 m = texture(uTex1, vMask);
    c *= m.rgb;
    a *= m.a;
#endif
#if ALPHA_TEST
    if (floor(a * 255.0 + 0.5) < uAlphaRef) discard;
#endif
    fragColor = vec4(c, a);
}
)";

GLenum ToGl(Blend b)
{
    switch (b) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum ToGl(StencilOp op)
{
    switch (op) {
    case StencilOp::Keep: return GL_KEEP;
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrSat: return GL_INCR;
    case StencilOp::DecrSat: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::Incr: return GL_INCR_WRAP;
    case StencilOp::Decr: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum ToGl(Cmp c)
{
    switch (c) {
    case Cmp::Never: return GL_NEVER;
    case Cmp::Less: return GL_LESS;
    case Cmp::Equal: return GL_EQUAL;
    case Cmp::LessEqual: return GL_LEQUAL;
    case Cmp::Greater: return GL_GREATER;
    case Cmp::NotEqual: return GL_NOTEQUAL;
    case Cmp::GreaterEqual: return GL_GEQUAL;
    case Cmp::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum ToGl(Prim p)
{
    switch (p) {
    case Prim::LineList: return GL_LINES;
    case Prim::LineStrip: return GL_LINE_STRIP;
    case Prim::TriList: return GL_TRIANGLES;
    case Prim::TriStrip: return GL_TRIANGLE_STRIP;
    case Prim::TriFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

GLint ToGl(Address a)
{
    switch (a) {
    case Address::Wrap: return GL_REPEAT;
    case Address::Mirror: return GL_MIRRORED_REPEAT;
    case Address::Clamp: return GL_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

GLint ToGl(Filter f) { return f == Filter::Point ? GL_NEAREST : GL_LINEAR; }

void SetEnabled(GLenum cap, bool on)
{
    if (on) glEnable(cap);
    else glDisable(cap);
}

GLuint Compile(GLenum kind, const char* source, std::string* error, const std::string& prefix = std::string())
{
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {prefix.c_str(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    if (error) *error = std::string("Shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

int s_createFailures = 0;
Device* s_current = nullptr;

// A cached program file: this header, then the driver's binary. The file is named by one hash of the
// program's key (driver and shader sources); the header holds another hash of the key and one of the binary,
// so a file of another key, a torn write or a damaged binary is passed over and the program compiled.
struct ProgramFileHeader
{
    char magic[8];
    uint64_t key;
    uint64_t binary;
    uint32_t format;
    uint32_t size;
};
std::string s_programCache;
int s_compiledPrograms = 0;

constexpr char kProgramFileMagic[8] = {'T', 'E', 'S', 'P', 'R', 'G', '1', '\n'};
constexpr uint32_t kMaxProgramBinary = 16u << 20;

uint64_t Hash(std::string_view bytes, uint64_t h = 14695981039346656037ull)
{
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A second, independent hash of the same bytes (another starting value).
uint64_t CheckHash(std::string_view bytes) { return Hash(bytes, 0x9E3779B97F4A7C15ull); }

std::string ProgramFileName(uint64_t key)
{
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return name;
}

GLuint LoadProgramBinary(const std::string& path, uint64_t keyCheck)
{
    std::string bytes;
    if (platform::os::ReadWholeFile(path, kMaxProgramBinary + sizeof(ProgramFileHeader), bytes) !=
        platform::os::ReadStatus::Ok)
        return 0;
    ProgramFileHeader header;
    if (bytes.size() < sizeof header) return 0;
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::string_view binary(bytes.data() + sizeof header, bytes.size() - sizeof header);
    if (std::memcmp(header.magic, kProgramFileMagic, sizeof header.magic) != 0 || header.key != keyCheck ||
        header.size != binary.size() || header.binary != Hash(binary))
        return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, header.format, binary.data(), GLsizei(binary.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    // A driver that no longer takes the binary (updated, or another format) reports it; compile instead.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glDeleteProgram(program);
    return 0;
}

// Keeping a program is an optimisation: any failure leaves the cache without it.
void SaveProgramBinary(GLuint program, const std::string& folder, const std::string& name, uint64_t keyCheck)
{
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || uint32_t(length) > kMaxProgramBinary) return;
    std::string binary(size_t(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    binary.resize(size_t(written));
    ProgramFileHeader header{};
    std::memcpy(header.magic, kProgramFileMagic, sizeof header.magic);
    header.key = keyCheck;
    header.binary = Hash(binary);
    header.format = format;
    header.size = uint32_t(binary.size());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    platform::os::AtomicFile file;
    if (!file.Begin((std::filesystem::path(folder) / name).string(), 0644)) return;
    if (file.Write(&header, sizeof header) && file.Write(binary.data(), binary.size())) file.Commit();
}

// The program of the fragment shader with `defines`: from the program cache when it holds it, else compiled
// (with the vertex shader, compiled once per device on first need) and then kept in the cache. 0 when it
// cannot be built.
GLuint MakeProgram(GLuint& vertexShader, const Caps& caps, const std::string& defines, std::string* error)
{
    std::string cache = s_programCache;
    if (!cache.empty()) {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) cache.clear();
    }
    uint64_t keyCheck = 0;
    std::string name;
    if (!cache.empty()) {
        const std::string key =
            caps.renderer + '\n' + caps.vendor + '\n' + caps.version + '\n' + kVertexShader + defines + kFragmentShader;
        keyCheck = CheckHash(key);
        name = ProgramFileName(Hash(key));
        const GLuint cached = LoadProgramBinary((std::filesystem::path(cache) / name).string(), keyCheck);
        if (cached) return cached;
    }
    if (!vertexShader) {
        vertexShader = Compile(GL_VERTEX_SHADER, kVertexShader, error);
        if (!vertexShader) return 0;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error, defines);
    if (!fs) return 0;
    const GLuint program = glCreateProgram();
    if (!cache.empty()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDetachShader(program, fs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        if (error) *error = "Shader program does not link";
        glDeleteProgram(program);
        return 0;
    }
    ++s_compiledPrograms;
    if (!cache.empty()) SaveProgramBinary(program, cache, name, keyCheck);
    return program;
}

// The batch's limits: world matrices per GL draw (the shader's array), vertices per GL draw, and the largest
// single draw worth copying into a batch (larger ones gain nothing and go to GL as they are).
constexpr size_t kBatchWorlds = 256;
constexpr size_t kBatchVertices = 12288;
constexpr uint32_t kBatchedDrawVertices = 192;

bool IsTriangles(Prim p) { return p == Prim::TriList || p == Prim::TriStrip || p == Prim::TriFan; }

} // namespace

namespace {

struct BatchVertex
{
    Vertex vertex;
    uint32_t world;
};

} // namespace

// Draws waiting to go to GL together, and everything they were drawn with.
struct Device::Batch
{
    bool open = false;
    RenderSurface* target = nullptr;
    RenderState state;
    Texture* textures[2] = {nullptr, nullptr};
    Mat4 projection;
    Rect viewport;
    std::vector<BatchVertex> vertices;
    std::vector<Mat4> worlds;
    bool nearer = false; // some draw comes before the far plane (only looked at for the back buffer)
    unsigned vao = 0, vbo = 0, ubo = 0;
};

uint32_t VertexCountFor(Prim prim, uint32_t n)
{
    switch (prim) {
    case Prim::LineList: return n * 2;
    case Prim::LineStrip: return n + 1;
    case Prim::TriList: return n * 3;
    case Prim::TriStrip:
    case Prim::TriFan: return n + 2;
    }
    return 0;
}

// One variant of the shader program, with the uniform values it was last given (GL keeps them per program).
struct Device::Program
{
    ProgramKey key;
    GLuint name = 0;
    GLint world = -1, proj = -1, fix = -1, alphaRef = -1, batched = -1;
    Mat4 world_, proj_;
    float fix_[3] = {0, 0, 0};
    int batched_ = -1;
    float alphaRef_ = -2;
    bool valid = false;

    ~Program()
    {
        if (name) glDeleteProgram(name);
    }
};

bool IsSoftwareRenderer(const std::string& renderer)
{
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

int WindowSamples(const std::string& renderer) { return IsSoftwareRenderer(renderer) ? 0 : kHardwareSamples; }

void Device::InjectCreateDeviceFailure(int times) { s_createFailures = times; }

Device::Device(SurfaceHost& host) : m_host(host), m_batch(std::make_unique<Batch>()) {}

std::unique_ptr<Device> Device::Create(SurfaceHost& host, const DeviceOptions& options, std::string* error)
{
    if (s_createFailures > 0) {
        --s_createFailures;
        if (error) *error = "Device creation failed (injected)";
        return nullptr;
    }
    std::unique_ptr<Device> device(new Device(host));
    if (!device->Init(options, error)) return nullptr;
    return device;
}

bool Device::Init(const DeviceOptions& options, std::string* error)
{
    if (!m_host.MakeCurrent()) {
        if (error) *error = "The window has no current OpenGL context";
        return false;
    }
    s_current = this;
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 or newer is required";
        return false;
    }
    const auto text = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    m_caps.renderer = text(GL_RENDERER);
    m_caps.vendor = text(GL_VENDOR);
    m_caps.version = text(GL_VERSION);
    m_caps.hardware = options.hardware.value_or(!IsSoftwareRenderer(m_caps.renderer));

    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    if (options.maxTextureSize) maxTex = std::min<GLint>(maxTex, *options.maxTextureSize);
    m_caps.maxTexW = m_caps.maxTexH = maxTex;
    m_caps.pow2Only = options.pow2Only.value_or(false);

    uint32_t memory = 256u << 20;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(0x9049 /* GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX */, &kb);
        if (kb > 0) memory = uint32_t(std::min<int64_t>(int64_t(kb) * 1024, 0xFFFFFFFFll));
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        GLint kb[4] = {};
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kb);
        if (kb[0] > 0) memory = uint32_t(std::min<int64_t>(int64_t(kb[0]) * 1024, 0xFFFFFFFFll));
    }
    m_caps.textureMemory = options.textureMemory.value_or(memory);

    m_caps.display = m_host.DisplaySize();
    m_caps.fullScreen = options.fullScreen;
    m_caps.backBuffer = (options.useDisplaySize || options.fullScreen) ? m_caps.display : options.size;
    m_caps.vsync = options.vsync;
    if (!m_host.SetSwapInterval(options.vsync ? 1 : 0)) m_caps.vsync = true;
    m_caps.msaa = m_host.Samples();

    if (m_host.HasDefaultFramebuffer()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A window may have no depth or stencil buffer at all; only then are their sizes not to be asked.
        auto bits = [](GLenum buffer, GLenum size) {
            GLint type = GL_NONE, value = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, size, &value);
            return value;
        };
        const GLint depthBits = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
        const GLint stencilBits = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
        m_caps.depthStencil = depthBits >= 24 && stencilBits >= 8;
        // Made aside when needed, unless multisampled: those would have to be multisampled too.
        m_lazyDepthStencil = depthBits == 0 && stencilBits == 0 && m_caps.msaa == 0;
    } else {
        if (!BuildBackBuffer()) {
            if (error) *error = "Cannot create the off-screen back buffer";
            return false;
        }
        m_lazyDepthStencil = true;
    }
    if (m_lazyDepthStencil) m_caps.depthStencil = true;

    std::string compileError;
    // The variant of the default state is made now, so a driver that cannot build the shaders fails here;
    // the others are made when first drawn with.
    if (!BuildProgram(ProgramKey{int(ColorOp::Modulate), false, true}, &compileError)) {
        if (error) *error = compileError;
        return false;
    }

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);

    // The batch's own vertex stream (a hardware vertex and the index of its world matrix) and matrices.
    Batch& b = *m_batch;
    b.vertices.reserve(kBatchVertices);
    b.worlds.reserve(kBatchWorlds);
    glGenBuffers(1, &b.ubo);
    glBindBuffer(GL_UNIFORM_BUFFER, b.ubo);
    glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(kBatchWorlds * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, b.ubo);
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kBatchVertices * sizeof(BatchVertex)), nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(BatchVertex);
    for (GLuint i = 0; i < 5; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glVertexAttribIPointer(4, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(32));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(m_vao);
    m_boundVao = m_vao;

    const uint8_t white[4] = {255, 255, 255, 255};
    glActiveTexture(GL_TEXTURE2);
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);

    glGenSamplers(2, m_samplers);
    glBindSampler(0, m_samplers[0]);
    glBindSampler(1, m_samplers[1]);

    // Depth 0..1 maps the far plane exactly at z = 0; clamping keeps such geometry from being clipped.
    glEnable(GL_DEPTH_CLAMP);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);

    const Size drawable = m_host.DrawableSize();
    m_viewport = Rect{0, 0, drawable.w, drawable.h};
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "OpenGL reported an error while setting up the device";
        return false;
    }
    return true;
}

namespace {

// A framebuffer with a colour renderbuffer and, when asked, a depth and stencil one; left bound.
bool BuildFramebuffer(Size size, bool depthStencil, unsigned& fbo, unsigned& color, unsigned& depth)
{
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    auto attach = [size](unsigned& buffer, GLenum format, GLenum point) {
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.w, size.h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, buffer);
    };
    attach(color, GL_RGBA8, GL_COLOR_ATTACHMENT0);
    if (depthStencil) attach(depth, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

} // namespace

bool Device::BuildBackBuffer()
{
    const Size size = m_host.DrawableSize();
    if (size.w <= 0 || size.h <= 0) return false;
    unsigned none = 0;
    m_backFboSize = size;
    return BuildFramebuffer(size, false, m_backFbo, m_backColor, none);
}

void Device::DropBackBuffer()
{
    DropDepthBuffer();
    if (m_backFbo) glDeleteFramebuffers(1, &m_backFbo);
    if (m_backColor) glDeleteRenderbuffers(1, &m_backColor);
    m_backFbo = m_backColor = 0;
}

bool Device::MoveToDepthBuffer()
{
    MakeCurrent();
    const Size size = RenderTargetSize();
    if (m_depthFbo == 0 || !(m_depthFboSize == size)) {
        DropDepthBuffer();
        m_depthFboSize = size;
        const bool complete = BuildFramebuffer(size, true, m_depthFbo, m_depthColor, m_depthStencil);
        glBindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
        if (!complete) {
            // The frame goes on without depth and stencil, as on a device that has none.
            DropDepthBuffer();
            return false;
        }
    }
    CopyColor(m_backFbo, m_depthFbo, size);
    glBindFramebuffer(GL_FRAMEBUFFER, m_depthFbo);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_appliedValid = false; // the write masks and the scissor changed
    m_onDepthBuffer = true;
    m_depthClean = m_stencilClean = true;
    return true;
}

void Device::DropDepthBuffer()
{
    if (m_depthFbo) glDeleteFramebuffers(1, &m_depthFbo);
    if (m_depthColor) glDeleteRenderbuffers(1, &m_depthColor);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    m_depthFbo = m_depthColor = m_depthStencil = 0;
    m_onDepthBuffer = false;
}

void Device::CopyColor(unsigned from, unsigned to, Size size)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, size.w, size.h, 0, 0, size.w, size.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_appliedValid = false;
}

void Device::PrepareBackBuffer(bool nearer)
{
    if (m_target != nullptr || !m_lazyDepthStencil) return;
    // Against an all-far depth buffer, a draw on the far plane passes the test and writes what is there.
    if (!m_state.stencil && !(m_state.depthTest && nearer)) return;
    m_depthNeeded = true;
    if (!m_onDepthBuffer) MoveToDepthBuffer();
}

void Device::NoteBackBufferDraw(bool nearer)
{
    if (m_target != nullptr || !m_onDepthBuffer) return;
    if (m_state.depthTest && m_state.depthWrite && nearer) m_depthClean = false;
    if (m_state.stencil) m_stencilClean = false;
}

Device::Program* Device::BuildProgram(const ProgramKey& key, std::string* error)
{
    const std::string defines = "#version 330 core\n#define COLOR_OP " + std::to_string(key.colorOp) +
                                "\n#define MASK " + std::to_string(int(key.mask)) + "\n#define ALPHA_TEST " +
                                std::to_string(int(key.alphaTest)) + "\n";
    auto program = std::make_unique<Program>();
    program->key = key;
    program->name = MakeProgram(m_vertexShader, m_caps, defines, error);
    if (!program->name) return nullptr;
    const GLuint p = program->name;
    glUseProgram(p);
    m_usedProgram = p;
    program->world = glGetUniformLocation(p, "uWorld");
    program->proj = glGetUniformLocation(p, "uProj");
    program->fix = glGetUniformLocation(p, "uFix");
    program->alphaRef = glGetUniformLocation(p, "uAlphaRef");
    program->batched = glGetUniformLocation(p, "uBatched");
    glUniform1i(glGetUniformLocation(p, "uTex0"), 0);
    if (key.mask) glUniform1i(glGetUniformLocation(p, "uTex1"), 1);
    glUniformBlockBinding(p, glGetUniformBlockIndex(p, "Worlds"), 0);
    m_programs.push_back(std::move(program));
    return m_programs.back().get();
}

void SetProgramCacheFolder(const std::string& folder) { s_programCache = folder; }

int CompiledProgramCount() { return s_compiledPrograms; }

Device::Program* Device::ProgramFor(const ProgramKey& key)
{
    for (const auto& program : m_programs)
        if (program->key == key) return program.get();
    return BuildProgram(key, nullptr);
}

Device::~Device()
{
    if (!m_host.MakeCurrent()) {
        for (Resource* r : m_resources) r->m_device = nullptr;
        if (s_current == this) s_current = nullptr;
        return;
    }
    // Resources that outlive the device keep their C++ objects but lose their GL names now.
    std::vector<Resource*> live;
    live.swap(m_resources);
    for (Resource* r : live) {
        r->DropGL();
        r->m_device = nullptr;
    }
    m_programs.clear();
    if (m_vertexShader) glDeleteShader(m_vertexShader);
    m_batch->open = false;
    if (m_batch->vao) glDeleteVertexArrays(1, &m_batch->vao);
    if (m_batch->vbo) glDeleteBuffers(1, &m_batch->vbo);
    if (m_batch->ubo) glDeleteBuffers(1, &m_batch->ubo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_white) glDeleteTextures(1, &m_white);
    glDeleteSamplers(2, m_samplers);
    DropBackBuffer();
    if (s_current == this) s_current = nullptr;
}

void Device::Track(Resource* r) { m_resources.push_back(r); }

void Device::Releasing(const Resource* r)
{
    const Batch& b = *m_batch;
    if (b.open && (b.target == r || b.textures[0] == r || b.textures[1] == r)) Flush();
}

void Device::Untrack(Resource* r)
{
    auto it = std::find(m_resources.begin(), m_resources.end(), r);
    if (it != m_resources.end()) m_resources.erase(it);
    for (auto& t : m_textures)
        if (t == r) t = nullptr;
    if (m_vertexBuffer == r) m_vertexBuffer = nullptr;
    if (m_target == r) {
        m_target = nullptr;
        m_appliedValid = false;
    }
    // GL reuses names: a new object must not be mistaken for the one cached as bound.
    m_boundVbo = ~0u;
}

void Device::MakeCurrent()
{
    if (s_current == this) return;
    m_host.MakeCurrent();
    s_current = this;
    m_appliedValid = false;
    m_boundVbo = ~0u;
    InvalidatePrograms();
}

void Device::InvalidatePrograms()
{
    for (const auto& program : m_programs) program->valid = false;
    m_usedProgram = 0;
    m_sharedBound = false;
}

bool Device::BeginScene()
{
    if (m_inScene) return false;
    m_inScene = true;
    return true;
}

bool Device::EndScene()
{
    Flush();
    if (!m_inScene) return false;
    m_inScene = false;
    return true;
}

bool Device::TakeFault(Fault fault)
{
    for (auto& f : m_faults) {
        if (f.first == fault && f.second > 0) {
            --f.second;
            return true;
        }
    }
    return false;
}

void Device::InjectFault(Fault fault, int times) { m_faults.emplace_back(fault, times); }

void Device::InjectCreateFailure(ResourceKind kind, Result result, int times)
{
    m_createFailures.push_back(CreateFailure{kind, result, times});
}

bool Device::TakeCreateFailure(ResourceKind kind, Result& result)
{
    for (auto& f : m_createFailures) {
        if (f.kind == kind && f.times > 0) {
            --f.times;
            result = f.result;
            return true;
        }
    }
    return false;
}

Result Device::Present()
{
    if (TakeFault(Fault::PresentDeviceLost)) return Result::DeviceLost;
    if (TakeFault(Fault::PresentDriverError)) return Result::DriverInternalError;
    Flush();
    MakeCurrent();
    if (m_onDepthBuffer) {
        // The frame was finished aside: its colours go to the back buffer the window shows.
        CopyColor(m_depthFbo, m_backFbo, m_depthFboSize);
        glBindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
    }
    m_depthNeededBefore = m_depthNeeded;
    m_depthNeeded = false;
    m_host.Swap();
    return Result::Ok;
}

Result Device::Reset(bool fullScreen, Size backBuffer, std::optional<int> swapInterval)
{
    Flush();
    if (TakeFault(Fault::ResetFails)) return Result::DeviceLost;
    if (!m_host.MakeCurrent()) return Result::DeviceLost;
    s_current = this;
    m_caps.fullScreen = fullScreen;
    if (swapInterval) {
        m_caps.vsync = *swapInterval != 0;
        if (!m_host.SetSwapInterval(*swapInterval)) m_caps.vsync = true;
    }
    if (backBuffer.w > 0 && backBuffer.h > 0) m_caps.backBuffer = backBuffer;
    // What the frame held aside is lost with the reset, as the back buffer's content is.
    m_onDepthBuffer = false;
    m_target = nullptr;
    m_textures[0] = m_textures[1] = nullptr;
    m_vertexBuffer = nullptr;
    m_appliedValid = false;
    m_boundVbo = ~0u;
    InvalidatePrograms();
    return Result::Ok;
}

void Device::SetBlend(bool on, Blend src, Blend dst)
{
    m_state.blend = on;
    m_state.src = src;
    m_state.dst = dst;
}

void Device::SetSeparateAlpha(bool on, Blend srcAlpha, Blend dstAlpha)
{
    m_state.separateAlpha = on;
    m_state.srcAlpha = srcAlpha;
    m_state.dstAlpha = dstAlpha;
}

void Device::SetAlphaTest(bool on, uint8_t ref)
{
    m_state.alphaTest = on;
    m_state.alphaRef = ref;
}

void Device::SetDepth(bool test, bool write)
{
    m_state.depthTest = test;
    m_state.depthWrite = write;
}

void Device::SetStencil(bool on, Cmp func, uint8_t ref, StencilOp pass, StencilOp fail)
{
    m_state.stencil = on;
    m_state.stencilFunc = func;
    m_state.stencilRef = ref;
    m_state.stencilPass = pass;
    m_state.stencilFail = fail;
}

void Device::SetSampler(int stage, const SamplerState& sampler)
{
    if (stage < 0 || stage > 1) return;
    m_state.sampler[stage] = sampler;
}

void Device::SetSamplerAddress(int stage, Address u, Address v)
{
    if (stage < 0 || stage > 1) return;
    m_state.sampler[stage].u = u;
    m_state.sampler[stage].v = v;
}

void Device::SetSamplerFilter(int stage, Filter min, Filter mag)
{
    if (stage < 0 || stage > 1) return;
    m_state.sampler[stage].min = min;
    m_state.sampler[stage].mag = mag;
}

void Device::SetTexture(int stage, Texture* texture)
{
    if (stage < 0 || stage > 1) return;
    m_textures[stage] = texture;
}

Texture* Device::GetTexture(int stage) const
{
    if (stage < 0 || stage > 1) return nullptr;
    return m_textures[stage];
}

bool Device::SetRenderTarget(RenderSurface* surface)
{
    if (surface && (surface->GetDevice() != this || surface->Framebuffer() == 0)) return false;
    m_target = surface;
    return true;
}

Size Device::RenderTargetSize() const
{
    if (m_target) return m_target->Actual();
    if (m_backFbo) return m_backFboSize;
    return m_host.DrawableSize();
}

void Device::ApplyTarget()
{
    MakeCurrent();
    const Size size = RenderTargetSize();
    // A window resized in the middle of a frame drawn aside: the frame goes on in the window's buffer.
    if (!m_target && m_onDepthBuffer && !(m_depthFboSize == size)) m_onDepthBuffer = false;
    const GLuint fbo = m_target ? m_target->Framebuffer() : BackFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const int y = m_target ? m_viewport.y : size.h - (m_viewport.y + m_viewport.h);
    glViewport(m_viewport.x, y, m_viewport.w, m_viewport.h);
}

void Device::ApplyState()
{
    const RenderState& s = m_state;
    RenderState& a = m_applied;
    const bool all = !m_appliedValid;
    if (all || s.blend != a.blend) SetEnabled(GL_BLEND, s.blend);
    if (all || s.src != a.src || s.dst != a.dst || s.separateAlpha != a.separateAlpha || s.srcAlpha != a.srcAlpha ||
        s.dstAlpha != a.dstAlpha) {
        const Blend sa = s.separateAlpha ? s.srcAlpha : s.src;
        const Blend da = s.separateAlpha ? s.dstAlpha : s.dst;
        glBlendFuncSeparate(ToGl(s.src), ToGl(s.dst), ToGl(sa), ToGl(da));
    }
    if (all || s.depthTest != a.depthTest) SetEnabled(GL_DEPTH_TEST, s.depthTest);
    if (all || s.depthWrite != a.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || s.stencil != a.stencil) SetEnabled(GL_STENCIL_TEST, s.stencil);
    if (all || s.stencilFunc != a.stencilFunc || s.stencilRef != a.stencilRef)
        glStencilFunc(ToGl(s.stencilFunc), s.stencilRef, 0xFF);
    // One set of operations for both faces: mirrored (clockwise) geometry writes masks like any other.
    if (all || s.stencilPass != a.stencilPass || s.stencilFail != a.stencilFail)
        glStencilOp(ToGl(s.stencilFail), GL_KEEP, ToGl(s.stencilPass));
    if (all) glStencilMask(0xFF);
    if (all || s.colorWrite != a.colorWrite) {
        const GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
        glColorMask(c, c, c, c);
    }
    if (all || s.multisample != a.multisample) SetEnabled(GL_MULTISAMPLE, s.multisample);
    if (all || s.scissor != a.scissor) SetEnabled(GL_SCISSOR_TEST, s.scissor);
    if (s.scissor && (all || !a.scissor || !(s.scissorRect == a.scissorRect)))
        glScissor(s.scissorRect.x, s.scissorRect.y, s.scissorRect.w, s.scissorRect.h);
    for (int i = 0; i < 2; ++i) {
        if (!all && s.sampler[i] == a.sampler[i]) continue;
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_MIN_FILTER, ToGl(s.sampler[i].min));
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_MAG_FILTER, ToGl(s.sampler[i].mag));
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_WRAP_S, ToGl(s.sampler[i].u));
        glSamplerParameteri(m_samplers[i], GL_TEXTURE_WRAP_T, ToGl(s.sampler[i].v));
    }
    a = s;
    m_appliedValid = true;
}

bool Device::ApplyTransforms(bool batched)
{
    const ProgramKey key{int(m_state.colorOp0), m_textures[1] != nullptr, m_state.alphaTest};
    Program* chosen = ProgramFor(key);
    if (chosen == nullptr) return false;
    Program& p = *chosen;
    if (!m_sharedBound) {
        // First draw after a context change: the bindings every variant shares.
        glBindSampler(0, m_samplers[0]);
        glBindSampler(1, m_samplers[1]);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_batch->ubo);
        m_boundVao = ~0u;
        m_sharedBound = true;
    }
    if (m_usedProgram != p.name) {
        glUseProgram(p.name);
        m_usedProgram = p.name;
    }
    const unsigned vao = batched ? m_batch->vao : m_vao;
    if (vao != m_boundVao) {
        glBindVertexArray(vao);
        m_boundVao = vao;
    }
    if (!p.valid || int(batched) != p.batched_) {
        glUniform1i(p.batched, batched ? 1 : 0);
        p.batched_ = int(batched);
    }
    if (!batched && (!p.valid || !(p.world_ == m_world))) {
        glUniformMatrix4fv(p.world, 1, GL_FALSE, m_world.m);
        p.world_ = m_world;
    }
    if (!p.valid || !(p.proj_ == m_projection)) {
        glUniformMatrix4fv(p.proj, 1, GL_FALSE, m_projection.m);
        p.proj_ = m_projection;
    }
    const float fix[3] = {m_viewport.w > 0 ? 1.0f / m_viewport.w : 0.0f, m_viewport.h > 0 ? -1.0f / m_viewport.h : 0.0f,
                          m_target ? -1.0f : 1.0f};
    if (!p.valid || std::memcmp(fix, p.fix_, sizeof(fix)) != 0) {
        glUniform3fv(p.fix, 1, fix);
        std::memcpy(p.fix_, fix, sizeof(fix));
    }
    const float ref = float(m_state.alphaRef);
    if (key.alphaTest && (!p.valid || ref != p.alphaRef_)) {
        glUniform1f(p.alphaRef, ref);
        p.alphaRef_ = ref;
    }
    p.valid = true;
    return true;
}

bool Device::Clear(bool target, bool depth, bool stencil, uint32_t argb, float z, uint8_t s)
{
    Flush();
    if (!m_target && m_lazyDepthStencil) {
        const bool nearDepth = depth && z < 1.0f, markedStencil = stencil && s != 0;
        if ((nearDepth || markedStencil) && !m_onDepthBuffer) {
            m_depthNeeded = true;
            MoveToDepthBuffer();
        }
        if (m_onDepthBuffer) {
            if (depth) m_depthClean = !nearDepth;
            if (stencil) m_stencilClean = !markedStencil;
            // Colours cleared over the whole buffer leave nothing to carry: the frame goes back to the plain
            // buffer, unless this frame or the one before needed depth or stencil (a scene that needs them
            // every frame stays aside rather than being copied over twice a frame).
            const Size size = RenderTargetSize();
            const bool whole = m_viewport.x <= 0 && m_viewport.y <= 0 && m_viewport.x + m_viewport.w >= size.w &&
                               m_viewport.y + m_viewport.h >= size.h;
            if (target && whole && m_depthClean && m_stencilClean && !m_depthNeeded && !m_depthNeededBefore)
                m_onDepthBuffer = false;
        }
        // The plain buffer's depth and stencil read as all far and all zero already.
        if (!m_onDepthBuffer) depth = stencil = false;
    }
    ApplyTarget();
    GLbitfield bits = 0;
    const bool hasDepth = m_target ? m_target->HasDepthStencil() : m_caps.depthStencil;
    if (target) bits |= GL_COLOR_BUFFER_BIT;
    if (depth && hasDepth) bits |= GL_DEPTH_BUFFER_BIT;
    if (stencil && hasDepth) bits |= GL_STENCIL_BUFFER_BIT;
    if (bits == 0) return !(depth || stencil) || hasDepth;
    const Size size = RenderTargetSize();
    const int y = m_target ? m_viewport.y : size.h - (m_viewport.y + m_viewport.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_viewport.x, y, m_viewport.w, m_viewport.h);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                 float(argb >> 24) / 255.0f);
    glClearDepth(z);
    glClearStencil(s);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    m_appliedValid = false; // the write masks changed
    return true;
}

void Device::BindTextures(bool upload)
{
    for (int i = 0; i < 2; ++i) {
        Texture* t = m_textures[i];
        const unsigned name = !t ? 0 : upload ? t->GLName() : t->m_name;
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, name ? name : m_white);
    }
}

bool Device::DrawPrimitive(Prim prim, uint32_t startVertex, uint32_t primitiveCount)
{
    VertexBuffer* vb = m_vertexBuffer;
    if (!vb || vb->GLName() == 0 || primitiveCount == 0) return false;
    const uint32_t count = VertexCountFor(prim, primitiveCount);
    if (uint64_t(startVertex) + count > vb->Capacity()) return false;
    if (m_batching && IsTriangles(prim) && count <= kBatchedDrawVertices && !vb->m_staging.empty())
        return AddToBatch(prim, vb->m_staging.data() + startVertex, count);
    Flush();
    const Vertex* staged = uint64_t(startVertex) + count <= vb->m_staging.size() ? vb->m_staging.data() + startVertex
                                                                                 : nullptr;
    const bool nearer = DrawsNearer(staged, count);
    PrepareBackBuffer(nearer);
    ApplyTarget();
    // The caller's filter, blending and alpha test come back once the draw's state is applied.
    const RenderState state = IsTriangles(prim) && staged ? EaseStateFor(staged, count, nearer) : m_state;
    ApplyState();
    const bool applied = ApplyTransforms(false);
    m_state = state;
    if (!applied) return false;
    BindTextures(true);
    if (m_boundVbo != vb->GLName()) {
        glBindBuffer(GL_ARRAY_BUFFER, vb->GLName());
        const GLsizei stride = sizeof(Vertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        m_boundVbo = vb->GLName();
    }
    glDrawArrays(ToGl(prim), GLint(startVertex), GLsizei(count));
    NoteBackBufferDraw(nearer);
    return true;
}

bool Device::BatchAccepts(uint32_t vertexCount) const
{
    const Batch& b = *m_batch;
    if (!b.open || b.vertices.size() + vertexCount > kBatchVertices) return false;
    if (b.target != m_target || b.textures[0] != m_textures[0] || b.textures[1] != m_textures[1]) return false;
    // New texels for a texture in use would show in the draws already waiting.
    for (const Texture* t : m_textures)
        if (t && t->m_pending) return false;
    return b.viewport == m_viewport && b.projection == m_projection && b.state == m_state;
}

void Device::OpenBatch()
{
    Batch& b = *m_batch;
    b.open = true;
    b.target = m_target;
    b.state = m_state;
    b.textures[0] = m_textures[0];
    b.textures[1] = m_textures[1];
    b.projection = m_projection;
    b.viewport = m_viewport;
    b.vertices.clear();
    b.worlds.clear();
    b.nearer = false;
    // Pending texels go up now, before the draws that show them.
    MakeCurrent();
    for (Texture* t : b.textures)
        if (t) t->GLName();
}

namespace {

// Where a corner lands in the target (Device::Placement) and which texel coordinate of texture 0 it carries.
struct CornerOnTarget
{
    float x, y, tx, ty;
};

// Whether, along one axis, every corner's texel coordinate is s * pixel + c for one s (+1 or -1) and one
// integer c: one texel per pixel along that axis, pixel centres on texel centres.
template <typename CornerAt>
bool OneToOne(uint32_t count, const CornerAt& cornerAt, float CornerOnTarget::*pixel, float CornerOnTarget::*texel)
{
    constexpr float kEpsilon = 1.0f / 1024;
    const CornerOnTarget first = cornerAt(0);
    for (const float s : {1.0f, -1.0f}) {
        const float c = first.*texel - s * (first.*pixel);
        if (std::fabs(c - std::nearbyint(c)) > kEpsilon) continue;
        bool all = true;
        for (uint32_t i = 1; i < count && all; ++i) {
            const CornerOnTarget corner = cornerAt(i);
            all = std::fabs(corner.*texel - s * (corner.*pixel) - c) <= kEpsilon;
        }
        if (all) return true;
    }
    return false;
}

} // namespace

Device::Placement Device::PlacementOf(const Mat4& world) const
{
    Placement p;
    p.m = world * m_projection;
    p.w = float(m_viewport.w);
    p.h = float(m_viewport.h);
    p.flipped = m_target != nullptr;
    p.left = float(m_viewport.x);
    p.bottom = m_target ? float(m_viewport.y) : float(RenderTargetSize().h - (m_viewport.y + m_viewport.h));
    return p;
}

Vec2 Device::Placement::At(float x, float y, float z) const
{
    const float nx = x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12];
    const float ny = x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13];
    // Half a pixel right, and half a pixel towards the top row, as the vertex shader moves them.
    return Vec2{(nx + 1.0f) * 0.5f * w + 0.5f + left,
                (flipped ? (1.0f - ny) * 0.5f * h + 0.5f : (ny + 1.0f) * 0.5f * h - 0.5f) + bottom};
}

bool Device::NearerThanFar(const Vertex* v, uint32_t count, const Mat4& world) const
{
    // The vertex shader's depth is z / w of the projected point, clamped to 0..1; it varies linearly over the
    // screen, so triangles with every corner at or beyond 1 lie wholly on the far plane.
    const Mat4 m = world * m_projection;
    for (uint32_t i = 0; i < count; ++i) {
        const float z = v[i].x * m.m[2] + v[i].y * m.m[6] + v[i].z * m.m[10] + m.m[14];
        const float w = v[i].x * m.m[3] + v[i].y * m.m[7] + v[i].z * m.m[11] + m.m[15];
        if (!(w > 0.0f && z >= w)) return true;
    }
    return false;
}

bool Device::CoveredPixels(const Mat4& world, Rect& pixels) const
{
    if (m_viewport.w <= 0 || m_viewport.h <= 0) return false;
    const Placement place = PlacementOf(world);
    const Mat4& m = place.m;
    if (m.m[3] != 0.0f || m.m[7] != 0.0f || m.m[15] != 1.0f) return false;
    // Axis-aligned: each side of the square moves along one axis only.
    if (!((m.m[1] == 0.0f && m.m[4] == 0.0f) || (m.m[0] == 0.0f && m.m[5] == 0.0f))) return false;
    const Vec2 a = place.At(0, 0, 0), b = place.At(1, 1, 0);
    const float xs[2] = {std::min(a.x, b.x), std::max(a.x, b.x)};
    const float ys[2] = {std::min(a.y, b.y), std::max(a.y, b.y)};
    // An edge through a pixel centre leaves that pixel to the rasteriser's tie rule: not a plain rectangle.
    for (const float edge : {xs[0], xs[1], ys[0], ys[1]})
        if (std::fabs(edge - 0.5f - std::nearbyint(edge - 0.5f)) < 1.0f / 256) return false;
    const float limit = 1 << 24;
    if (!(xs[0] > -limit && xs[1] < limit && ys[0] > -limit && ys[1] < limit)) return false;
    // Pixel k is covered when its centre k + 0.5 lies inside.
    const int x0 = int(std::ceil(xs[0] - 0.5f)), x1 = int(std::ceil(xs[1] - 0.5f));
    const int y0 = int(std::ceil(ys[0] - 0.5f)), y1 = int(std::ceil(ys[1] - 0.5f));
    // Only the target's own pixels: the rectangle is clipped to them.
    const Size size = RenderTargetSize();
    const int left = std::clamp(x0, 0, size.w), right = std::clamp(x1, 0, size.w);
    const int bottom = std::clamp(y0, 0, size.h), top = std::clamp(y1, 0, size.h);
    pixels = Rect{left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
    return true;
}

bool Device::TexelsMeetPixels(const Vertex* v, uint32_t count) const
{
    const Texture* texture = m_textures[0];
    if (texture == nullptr || m_textures[1] != nullptr || count < 3) return false;
    if (m_viewport.w <= 0 || m_viewport.h <= 0) return false;
    const Size size = texture->Actual();
    const Placement place = PlacementOf(m_world);
    const Mat4& m = place.m;
    // Only a flat projection keeps texels evenly spread over the pixels.
    for (uint32_t i = 0; i < count; ++i)
        if (std::fabs(v[i].x * m.m[3] + v[i].y * m.m[7] + v[i].z * m.m[11] + m.m[15] - 1.0f) > 1e-6f) return false;
    auto cornerAt = [&](uint32_t i) {
        const Vec2 at = place.At(v[i].x, v[i].y, v[i].z);
        return CornerOnTarget{at.x, at.y, v[i].u * float(size.w), v[i].v * float(size.h)};
    };
    return OneToOne(count, cornerAt, &CornerOnTarget::x, &CornerOnTarget::tx) &&
           OneToOne(count, cornerAt, &CornerOnTarget::y, &CornerOnTarget::ty);
}

bool Device::UnfilteredWhereExact(const Vertex* v, uint32_t count)
{
    // A picture drawn one texel per pixel reads the same texels through nearest sampling as through linear
    // filtering, which a software renderer does at a fraction of the work.
    const SamplerState& sampler = m_state.sampler[0];
    if (sampler.min == Filter::Point && sampler.mag == Filter::Point) return false;
    if (!TexelsMeetPixels(v, count)) return false;
    m_state.sampler[0].min = m_state.sampler[0].mag = Filter::Point;
    return true;
}

bool Device::TargetKeepsDepth(bool nearer) const
{
    if (m_target != nullptr) return m_target->HasDepthStencil();
    // A lazily made depth buffer exists while the frame is drawn aside, and from a draw that needs it.
    if (m_lazyDepthStencil) return m_onDepthBuffer || nearer;
    return true;
}

void Device::LeaveOutWhatChangesNothing(const Vertex* v, uint32_t count, bool nearer)
{
    RenderState& s = m_state;
    if (!s.blend && !s.alphaTest) return;
    // Source over destination by the source's alpha, the alpha channel alike or kept where alpha is zero.
    const bool over = s.blend && s.src == Blend::SrcAlpha && s.dst == Blend::InvSrcAlpha;
    const bool alphaKept = !s.separateAlpha || s.dstAlpha == Blend::InvSrcAlpha || s.dstAlpha == Blend::One;
    const bool alphaReplaced = !s.separateAlpha || ((s.srcAlpha == Blend::SrcAlpha || s.srcAlpha == Blend::One) &&
                                                    (s.dstAlpha == Blend::InvSrcAlpha || s.dstAlpha == Blend::Zero));
    // Every fragment's alpha is one when the pictures and the corners are opaque: blending then gives the
    // source itself and an alpha test of any reference passes.
    auto opaque = [](const Texture* t) { return t == nullptr || t->IsOpaque(); };
    bool solid = opaque(m_textures[0]) && opaque(m_textures[1]);
    for (uint32_t i = 0; solid && i < count; ++i) solid = (v[i].argb >> 24) == 0xFF;
    if (solid) {
        if (over && alphaReplaced) s.blend = false;
        s.alphaTest = false;
        return;
    }
    // A test that only drops fragments of alpha under half a step leaves out what blending over the target
    // would not show, unless the dropped fragments would have marked depth or stencil.
    const bool marks = s.stencil || (s.depthTest && s.depthWrite && TargetKeepsDepth(nearer));
    if (s.alphaTest && s.alphaRef <= 1 && over && alphaKept && !marks) s.alphaTest = false;
}

bool Device::DrawsNearer(const Vertex* v, uint32_t count) const
{
    return !m_target && m_lazyDepthStencil && m_state.depthTest && (v == nullptr || NearerThanFar(v, count, m_world));
}

RenderState Device::EaseStateFor(const Vertex* v, uint32_t count, bool nearer)
{
    const RenderState caller = m_state;
    UnfilteredWhereExact(v, count);
    LeaveOutWhatChangesNothing(v, count, nearer);
    return caller;
}

bool Device::AddToBatch(Prim prim, const Vertex* v, uint32_t count)
{
    // The caller's filter, blending and alpha test come back once the draw is queued.
    const bool nearer = DrawsNearer(v, count);
    const RenderState state = EaseStateFor(v, count, nearer);
    const bool queued = QueueInBatch(prim, v, count, nearer);
    m_state = state;
    return queued;
}

bool Device::QueueInBatch(Prim prim, const Vertex* v, uint32_t count, bool nearer)
{
    const uint32_t triangles = prim == Prim::TriList ? count / 3 : count - 2;
    Batch& b = *m_batch;
    if (!BatchAccepts(triangles * 3)) {
        Flush();
        OpenBatch();
    }
    if (b.worlds.empty() || !(b.worlds.back() == m_world)) {
        if (b.worlds.size() == kBatchWorlds) {
            Flush();
            OpenBatch();
        }
        b.worlds.push_back(m_world);
    }
    if (nearer) b.nearer = true;
    const uint32_t world = uint32_t(b.worlds.size() - 1);
    auto put = [&b, world](const Vertex& vertex) { b.vertices.push_back(BatchVertex{vertex, world}); };
    // The same triangles, with their corners in the order GL takes them from a list, fan or strip.
    for (uint32_t t = 0; t < triangles; ++t) {
        if (prim == Prim::TriList) {
            put(v[3 * t]), put(v[3 * t + 1]), put(v[3 * t + 2]);
        } else if (prim == Prim::TriFan) {
            put(v[0]), put(v[t + 1]), put(v[t + 2]);
        } else if (t % 2 == 0) {
            put(v[t]), put(v[t + 1]), put(v[t + 2]);
        } else {
            put(v[t + 1]), put(v[t]), put(v[t + 2]);
        }
    }
    return true;
}

void Device::SetBatching(bool on)
{
    Flush();
    m_batching = on;
}

void Device::Flush()
{
    Batch& b = *m_batch;
    if (!b.open) return;
    b.open = false;
    if (b.vertices.empty()) return;
    // Draw with what the draws were made with; the device's current settings come back afterwards.
    std::swap(m_target, b.target);
    std::swap(m_state, b.state);
    std::swap(m_textures, b.textures);
    std::swap(m_projection, b.projection);
    std::swap(m_viewport, b.viewport);
    PrepareBackBuffer(b.nearer);
    ApplyTarget();
    ApplyState();
    if (ApplyTransforms(true)) {
        // The texels as they were when the batch opened: newer ones go up after these draws.
        BindTextures(false);
        glBindBuffer(GL_UNIFORM_BUFFER, b.ubo);
        glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(kBatchWorlds * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(b.worlds.size() * sizeof(Mat4)), b.worlds.data());
        // Fresh storage each time, so the driver need not wait for the previous batch's draw.
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size() * sizeof(BatchVertex)), b.vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertices.size()));
        NoteBackBufferDraw(b.nearer);
    }
    std::swap(m_target, b.target);
    std::swap(m_state, b.state);
    std::swap(m_textures, b.textures);
    std::swap(m_projection, b.projection);
    std::swap(m_viewport, b.viewport);
    b.vertices.clear();
    b.worlds.clear();
    b.nearer = false;
}

Result Device::CreateTexture(Size size, Format format, Pool pool, bool dynamic, std::unique_ptr<Texture>& out)
{
    out.reset();
    Result injected;
    if (TakeCreateFailure(ResourceKind::Texture, injected)) return injected;
    if (size.w <= 0 || size.h <= 0 || size.w > m_caps.maxTexW || size.h > m_caps.maxTexH) return Result::InvalidCall;
    if (m_caps.pow2Only) size = Size{NextPowerOfTwo(size.w), NextPowerOfTwo(size.h)};
    ApplyTarget();
    std::unique_ptr<Texture> t(new Texture(*this, size, format, pool, dynamic));
    const Result r = t->Allocate(nullptr);
    if (r != Result::Ok) return r;
    out = std::move(t);
    return Result::Ok;
}

Result Device::CreateTextureFromImage(Image image, Size size, std::unique_ptr<Texture>& out)
{
    out.reset();
    Result injected;
    if (TakeCreateFailure(ResourceKind::Texture, injected)) return injected;
    if (image.w <= 0 || image.h <= 0) return Result::InvalidData;
    if (size.w <= 0 || size.h <= 0 || size.w > m_caps.maxTexW || size.h > m_caps.maxTexH) return Result::InvalidCall;
    if (m_caps.pow2Only) size = Size{NextPowerOfTwo(size.w), NextPowerOfTwo(size.h)};
    ApplyTarget();
    // Each step replaces the picture, so no more than two copies of it exist at once.
    if (image.w != size.w || image.h != size.h) image = CropOrPad(image, size);
    std::vector<uint8_t>& bgra = image.rgba;
    uint8_t alpha = 0xFF;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
        alpha &= bgra[i + 3];
    }
    std::unique_ptr<Texture> t(new Texture(*this, size, Format::A8R8G8B8, Pool::Default, false));
    const Result r = t->Allocate(bgra.data());
    if (r != Result::Ok) return r;
    t->m_opaque = alpha == 0xFF;
    out = std::move(t);
    return Result::Ok;
}

Result Device::CreateRenderSurface(Size size, bool depthStencil, std::unique_ptr<RenderSurface>& out)
{
    out.reset();
    Result injected;
    if (TakeCreateFailure(ResourceKind::RenderSurface, injected)) return injected;
    if (size.w <= 0 || size.h <= 0 || size.w > m_caps.maxTexW || size.h > m_caps.maxTexH) return Result::InvalidCall;
    ApplyTarget();
    std::unique_ptr<RenderSurface> s(new RenderSurface(*this, size));
    const Result r = s->Allocate(depthStencil);
    // Allocation bound the new framebuffer; drawing rebinds the current target.
    glBindFramebuffer(GL_FRAMEBUFFER, m_target ? m_target->Framebuffer() : BackFramebuffer());
    if (r != Result::Ok) return r;
    out = std::move(s);
    return Result::Ok;
}

Result Device::CreateVertexBuffer(uint32_t vertices, std::unique_ptr<VertexBuffer>& out)
{
    out.reset();
    Result injected;
    if (TakeCreateFailure(ResourceKind::VertexBuffer, injected)) return injected;
    if (vertices == 0 || vertices > (1u << 24)) return Result::InvalidCall;
    ApplyTarget();
    std::unique_ptr<VertexBuffer> vb(new VertexBuffer(*this, vertices));
    const Result r = vb->Allocate();
    if (r != Result::Ok) return r;
    out = std::move(vb);
    return Result::Ok;
}

Image Device::ReadPixels(Rect area)
{
    Image image;
    Flush();
    ApplyTarget();
    const Size size = RenderTargetSize();
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, size.w), y1 = std::min(area.y + area.h, size.h);
    if (x1 <= x0 || y1 <= y0) return image;
    image.w = x1 - x0;
    image.h = y1 - y0;
    image.rgba.resize(size_t(image.w) * image.h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (m_target) {
        glReadPixels(x0, y0, image.w, image.h, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        return image;
    }
    // The back buffer's rows run bottom-up in GL.
    std::vector<uint8_t> rows(image.rgba.size());
    glReadPixels(x0, size.h - y1, image.w, image.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t pitch = size_t(image.w) * 4;
    for (int y = 0; y < image.h; ++y)
        std::memcpy(&image.rgba[size_t(y) * pitch], &rows[size_t(image.h - 1 - y) * pitch], pitch);
    return image;
}

} // namespace gfx
