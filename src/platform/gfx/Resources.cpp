/*
 * Creates, fills and frees the GL objects behind textures, render surfaces and vertex buffers.
 * Construction registers a resource with its device, and Allocate must then succeed before there
 * is a GL object to use. Both kinds of Lock hand out a CPU staging array. Texture::Unlock just
 * marks it as changed and GLName uploads it later, while VertexBuffer::Unlock uploads at once.
 * Destructors make GL calls only while m_device is set.
 */
#include <epoxy/gl.h>

#include "platform/gfx/Resources.h"

#include "platform/gfx/Device.h"

#include <cstring>

namespace gfx {
namespace {

// Texture unit reserved for uploads, so the draw units' bindings stay as the device left them.
constexpr GLenum kUploadUnit = GL_TEXTURE2;

// Errors other than out of memory all become InvalidCall.
Result FromGlError(GLenum error)
{
    if (error == GL_NO_ERROR) return Result::Ok;
    if (error == GL_OUT_OF_MEMORY) return Result::OutOfVideoMemory;
    return Result::InvalidCall;
}

// The core profile has no alpha-only textures, so A8 is kept in the red channel. The other formats
// are exchanged as B, G, R, A bytes, the order Lock promises.
void PixelLayout(Format format, GLenum& internal, GLenum& layout)
{
    internal = format == Format::A8 ? GL_R8 : GL_RGBA8;
    layout = format == Format::A8 ? GL_RED : GL_BGRA;
}

} // namespace

Resource::Resource(Device& device) : m_device(&device) { device.Track(this); }

// Runs after the derived destructors, so the GL objects are already freed when the device forgets
// the resource.
Resource::~Resource()
{
    if (m_device) m_device->Untrack(this);
}

// ---- Texture ----

Texture::Texture(Device& device, Size size, Format format, Pool pool, bool dynamic)
    : Resource(device), m_size(size), m_format(format), m_pool(pool), m_dynamic(dynamic)
{
}

// Names Texture::DropGL explicitly because the derived part is already gone here; RenderSurface's
// own destructor has freed what it added.
Texture::~Texture()
{
    if (!m_device) return;
    m_device->Releasing(this);
    m_device->MakeCurrent();
    Texture::DropGL();
}

uint32_t Texture::MemorySize() const { return uint32_t(m_size.w) * uint32_t(m_size.h) * uint32_t(BytesPerTexel()); }

Result Texture::Allocate(const uint8_t* texels)
{
    // Drains errors left by earlier calls, so the check at the end reports only this allocation.
    while (glGetError() != GL_NO_ERROR) {
    }
    glActiveTexture(kUploadUnit);
    glGenTextures(1, &m_name);
    glBindTexture(GL_TEXTURE_2D, m_name);
    // Rows are tightly packed. With the default alignment of 4, an A8 texture 5 texels wide would
    // be read as 8 bytes per row instead of 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum internal, layout;
    PixelLayout(m_format, internal, layout);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, m_size.w, m_size.h, 0, layout, GL_UNSIGNED_BYTE, texels);
    // One level only: without this, the non-mip texture would be incomplete under some samplers.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The fourth byte of X8R8G8B8 is undefined content, so sampling returns full alpha in its
    // place.
    if (m_format == Format::X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (m_format == Format::A8) {
        // Shaders see an A8 texture as white, with the stored byte as its alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    const Result r = FromGlError(glGetError());
    if (r != Result::Ok) Texture::DropGL();
    return r;
}

// Can be repeated, because the name is zeroed after deletion. It takes m_lock, so the calling
// thread must not hold a Lock on this texture.
void Texture::DropGL()
{
    if (m_name) glDeleteTextures(1, &m_name);
    m_name = 0;
    m_opaque = false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_staging.clear();
    m_staging.shrink_to_fit();
    m_pending = false;
}

// Returns with m_lock held, and Unlock releases it. Every Lock therefore needs one Unlock on the
// same thread, and a second Lock before that is not allowed, since the mutex is not recursive.
Texture::Locked Texture::Lock()
{
    m_lock.lock();
    // Only a picture made from an image is marked opaque, and such a texture is locked on the drawing thread.
    if (m_opaque) m_opaque = false;
    const size_t bytes = size_t(m_size.w) * m_size.h * BytesPerTexel();
    // A staging copy of the right size still holds the latest texels and is reused, as with a
    // dynamic texture or a static one whose upload is pending. Otherwise it starts zero-filled.
    if (m_staging.size() != bytes) {
        m_staging.assign(bytes, 0);
        if (!m_dynamic && m_name && m_device) {
            // Keep the current texels: a lock of a static texture edits its content.
            GLenum internal, layout;
            PixelLayout(m_format, internal, layout);
            m_device->Releasing(this);
            m_device->MakeCurrent();
            glActiveTexture(kUploadUnit);
            glBindTexture(GL_TEXTURE_2D, m_name);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, layout, GL_UNSIGNED_BYTE, m_staging.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
        }
    }
    return Locked{m_staging.data(), m_size.w * BytesPerTexel()};
}

// Makes no GL call, which is what allows a dynamic texture to be filled away from the drawing
// thread. The flag is set before the mutex is released, so it is covered by the lock.
void Texture::Unlock()
{
    m_pending = true;
    m_lock.unlock();
}

unsigned Texture::GLName()
{
    if (m_pending) UploadPending();
    return m_name;
}

// Holding m_lock keeps another thread from writing texels during the upload. The whole texture is
// sent, however little was changed.
void Texture::UploadPending()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_pending || !m_name) return;
    GLenum internal, layout;
    PixelLayout(m_format, internal, layout);
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_size.w, m_size.h, layout, GL_UNSIGNED_BYTE, m_staging.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    m_pending = false;
    // A static texture gives its CPU copy back after the upload; the next Lock reads the texels
    // from GL again.
    if (!m_dynamic) {
        m_staging.clear();
        m_staging.shrink_to_fit();
    }
}

// ---- RenderSurface ----

RenderSurface::RenderSurface(Device& device, Size size) : Texture(device, size, Format::A8R8G8B8, Pool::Default, false) {}

// Frees only the framebuffer and depth buffer; the colour texture goes in ~Texture, which runs
// next.
RenderSurface::~RenderSurface()
{
    if (!m_device) return;
    m_device->Releasing(this);
    m_device->MakeCurrent();
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    m_framebuffer = m_depth = 0;
}

// The colour texture comes first, since the framebuffer needs its name to attach it. On success
// the new framebuffer is still bound on return.
Result RenderSurface::Allocate(bool depthStencil)
{
    Result r = Texture::Allocate(nullptr);
    if (r != Result::Ok) return r;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name, 0);
    if (depthStencil) {
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_size.w, m_size.h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    r = FromGlError(glGetError());
    // An incomplete framebuffer raises no GL error by itself, so the status needs its own check.
    if (r == Result::Ok && status != GL_FRAMEBUFFER_COMPLETE) r = Result::NotAvailable;
    if (r != Result::Ok) RenderSurface::DropGL();
    return r;
}

// Overrides the texture version and ends by calling it, so the attachments and the colour texture
// go together.
void RenderSurface::DropGL()
{
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    m_framebuffer = m_depth = 0;
    Texture::DropGL();
}

// ---- VertexBuffer ----

VertexBuffer::VertexBuffer(Device& device, uint32_t capacity) : Resource(device), m_capacity(capacity) {}

VertexBuffer::~VertexBuffer()
{
    if (!m_device) return;
    m_device->MakeCurrent();
    VertexBuffer::DropGL();
}

Result VertexBuffer::Allocate()
{
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenBuffers(1, &m_name);
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_capacity) * sizeof(Vertex), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const Result r = FromGlError(glGetError());
    if (r != Result::Ok) {
        VertexBuffer::DropGL();
        return r;
    }
    // Filled only after GL accepted the storage, so after a failed Allocate the array is empty and
    // Lock returns null.
    m_staging.assign(m_capacity, Vertex{});
    return r;
}

void VertexBuffer::DropGL()
{
    if (m_name) glDeleteBuffers(1, &m_name);
    m_name = 0;
    m_staging.clear();
    m_staging.shrink_to_fit();
}

// The array keeps its contents between locks, so a caller may change a few vertices and leave the
// rest.
Vertex* VertexBuffer::Lock()
{
    if (!m_name || m_staging.empty()) return nullptr;
    return m_staging.data();
}

// Uploads the full capacity each time, not just the vertices that were written.
void VertexBuffer::Unlock()
{
    if (!m_name || !m_device) return;
    m_device->MakeCurrent();
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    // Orphan and refill: the driver need not wait for draws still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_capacity) * sizeof(Vertex), m_staging.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace gfx
