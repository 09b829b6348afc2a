#include "FuzzSupport.h"

#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/text/TextKinds.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/SurfaceHost.h"

#include <epoxy/gl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fuzz {

void InitEngine()
{
    static const bool done = [] {
        hcDebug::Reopen(ScratchFolder() + "/log.txt");
        BuildColorNameTable();
        RegisterBuiltInResourceKinds();
        hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterTextKinds();
        return true;
    }();
    (void)done;
}

bool InitDevice()
{
    static std::unique_ptr<gfx::SurfaceHost> host;
    static const bool ok = [] {
        InitEngine();
        std::string error;
        host = gfx::CreateHeadlessHost({64, 64}, &error);
        return host && hcDirectXDevice::Get()->Initialize(host.get(), false, true, false, 64, 64);
    }();
    return ok;
}

Frame::Frame()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr || !device->BeginScene()) return;
    m_begun = true;
    device->Clear(true, false, false, 0, 1.0f, 0);
}

Frame::~Frame()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    if (m_begun) device->EndScene();
    device->Present();
    // Presenting hands the frame to the driver, whose threads may still be drawing it; the leak check after
    // an input would then find the textures the frame read (deleted since) held where it cannot see them.
    glFinish();
}

std::string AsText(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("tessivo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

} // namespace fuzz

// fontconfig keeps a few hundred bytes of its parsed configuration for the life of the process; the leak
// checker must not report that as a finding. Our own code is never suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
