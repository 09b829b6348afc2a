/*
 * Builds a text report of cached assets and tracked graphics resources, and lets scripts print it
 * or purge the asset cache. The script functions pass their text to the engine host's observers
 * through Send, while BuildMemoryReport only returns a string and can be used without a script
 * host.
 */
#include "script/ASDebug.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResource.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/tesAngelScriptEngine.h"

#include <angelscript.h>

#include <cinttypes>
#include <cstdio>

using namespace AngelScript;

namespace {

const char* const kRule = "------------------------------\n";

template <class... Args> std::string Format(const char* format, Args... args)
{
    // The first pass only measures, the second writes. The buffer has one extra character for the
    // terminating zero, which the resize then removes. An empty or failed format gives an empty
    // string.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(length));
    return text;
}

void Send(const std::string& text)
{
    // Without a script host the text is dropped.
    if (tesAngelScriptEngine* host = tesAngelScriptEngine::Instance()) host->NotifyWithMessage(0, text);
}

void PrintVideoMemory()
{
    Send(BuildMemoryReport());
    Send("");
}

void FlushVideoMemory()
{
    Send("Deleting unused assets");
    hcAssetManager::Get()->PurgeUnused();
}

} // namespace

std::string BuildMemoryReport()
{
    hcDirectXDevice* device = hcDirectXDevice::Get();
    // Built with append: GCC 12 warns falsely (-Warray-bounds) about operator+ chains on temporaries here.
    std::string report("Memory report\n");
    report.append(kRule).append("Tessivo assets in cache:\n");
    for (const auto& [key, resource] : hcAssetManager::Get()->GetCache()) {
        // Stays 0 for anything but a texture whose hardware side the device tracks; such entries
        // are listed by name alone.
        uint32_t size = 0;
        if (resource != nullptr && resource->GetTypeName() == "Texture") {
            hcDXTexture* hardware = static_cast<hcTexture*>(resource)->GetHardwareTexture();
            // The device is asked about the pointer before it is used to read the size.
            if (hardware != nullptr && device->IsTracked(hardware)) size = hardware->GetMemorySize();
        }
        report += size > 0 ? Format("[%s]\t%u bytes\n", key.c_str(), size) : "[" + key + "]\n";
    }
    report.append(kRule).append("Allocated video memory:\n");
    uint32_t total = 0;
    for (const auto& entry : device->GetTracked()) {
        const hcHardwareResource* resource = entry.first;
        const uint32_t size = resource->GetMemorySize();
        total += size;
        // PRIXPTR fits the pointer width of the platform. Six digits are a minimum: 0x1A2B is
        // printed as 0x001A2B.
        report += Format("%s\t[0x%06" PRIXPTR "]\t%u bytes\n", resource->GetTypeName().c_str(),
                         reinterpret_cast<uintptr_t>(resource), size);
    }
    report += kRule;
    const uint32_t available = device->GetTextureMemory().textureMemory;
    // The last figure is a fraction, not a percentage: 50 of 200 bytes prints 0.25.
    report += Format("Total memory usage: %u/%u (%g)\n", total, available, double(total) / double(available));
    return report;
}

void RegisterDebugFunctions(asIScriptEngine* engine)
{
    int r = engine->RegisterGlobalFunction("void PrintVideoMemory()", asFUNCTION(PrintVideoMemory), asCALL_CDECL);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterGlobalFunction("void FlushVideoMemory()", asFUNCTION(FlushVideoMemory), asCALL_CDECL);
    HC_SCRIPT_ASSERT(r);
}
