// Zip archives from untrusted bytes: opening a package and its index, every entry and every mapped asset
// read under the caps, and the save-file reader. Nothing read may outlive its read.
#include "FuzzSupport.h"

#include "engine/core/DebugAlloc.h"
#include "engine/core/hcXML.h"
#include "packaging/SaveGameFile.h"
#include "packaging/ZipReader.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchiveFile.h"

#include <fstream>
#include <memory>

namespace {

// The "name" of every element of the index's resource list.
std::vector<std::string> IndexNames(hcXML& index)
{
    std::vector<std::string> names;
    const bool enteredResources = index.EnterChild("Resources");
    if (index.EnterFirstChild()) {
        do names.push_back(index.GetString("name"));
        while (index.NextElement());
        index.Leave();
    }
    if (enteredResources) index.Leave();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InitEngine();
    const std::string path = fuzz::ScratchFolder() + "/input.tsz";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const size_t blocks = DebugAllocLiveCount();

    if (std::shared_ptr<ZipReader> reader = ZipReader::Open(path)) {
        for (const std::string& name : reader->GetNames()) {
            std::vector<uint8_t> bytes;
            reader->Read(name, 64u << 20, bytes);
        }
    }
    tesArchive archive;
    if (archive.Open(path)) {
        for (const std::string& name : IndexNames(archive.GetIndex())) {
            std::unique_ptr<hcExternalAsset> asset(archive.OpenAsset(name));
            uint8_t* bytes = nullptr;
            uint32_t length = 0;
            if (asset != nullptr && asset->Open(bytes, length) && bytes == nullptr) __builtin_trap();
            std::unique_ptr<tesArchiveFile> thumbnail(archive.OpenThumbnail(name));
            if (thumbnail != nullptr) thumbnail->Reopen();
        }
    }
    archive.Clear();
    savegame::Content content;
    savegame::Read(path, content);
    if (DebugAllocLiveCount() != blocks) __builtin_trap();
    return 0;
}
