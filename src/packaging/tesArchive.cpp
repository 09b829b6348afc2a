/*
 * Presents a zip package as a set of named assets, described by an XML index stored inside it. The
 * package is either a file of its own or a window within another file, such as a resource in an
 * executable. Each way of opening resets the object, creates a ZipReader and loads the index,
 * which fills the maps from asset name to entry and to thumbnail. The objects handed out for
 * reading are given the same shared reader, and a mode flag decides which kind an asset gets.
 */
#include "packaging/tesArchive.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/DebugAlloc.h"
#include "packaging/ZipReader.h"
#include "packaging/tesArchiveFile.h"
#include "platform/exe/ResourceTable.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

tesArchive::tesArchive() = default;

tesArchive::~tesArchive() = default;

bool tesArchive::Open(const std::string& path, const std::string& entry)
{
    Clear();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        m_error = "no such file";
        return false;
    }
    // Made absolute so that the path, and the locators built from it, do not depend on the working
    // directory later.
    m_path = fs::absolute(path, ec).lexically_normal().string();
    // A failed fs::absolute returns an empty path, so the path as given is put back.
    if (ec) m_path = path;
    m_resourceMode = false;
    m_reader = ZipReader::Open(m_path, 0, 0, &m_error);
    return m_reader != nullptr && LoadIndex(entry);
}

bool tesArchive::OpenFromResource(const std::string& resource, const std::string& executable, const std::string& entry)
{
    Clear();
    const std::string program = executable.empty() ? platform::exe::SelfExecutablePath() : executable;
    platform::exe::ResourceTable table;
    if (table.Read(program) != platform::exe::ResourceTable::Status::kOk) {
        m_error = table.GetError().empty() ? "no resource table" : table.GetError();
        return false;
    }
    const platform::exe::ResourceEntry* found = table.Find(platform::exe::kResourceRawData, resource);
    // An empty resource is refused here because ZipReader::Open takes a length of 0 as "to the end
    // of the file".
    if (found == nullptr || found->size == 0) {
        m_error = "no resource " + resource;
        return false;
    }
    return OpenWindow(program, found->offset, found->size, entry);
}

bool tesArchive::OpenWindow(const std::string& path, uint64_t offset, uint64_t length, const std::string& entry)
{
    Clear();
    m_path = path;
    // Set after Clear, which resets it; from here on OpenEntry refuses and OpenAsset gives the
    // resource kind of file.
    m_resourceMode = true;
    m_reader = ZipReader::Open(path, offset, length, &m_error);
    return m_reader != nullptr && LoadIndex(entry);
}

bool tesArchive::LoadIndex(const std::string& entry)
{
    uint64_t index = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!m_reader->Find(entry, index)) {
        m_error = "no " + entry;
        return false;
    }
    if (!m_reader->Read(index, ZipReader::kIndexCap, data, size, true)) {
        m_error = "unreadable " + entry;
        return false;
    }
    const bool parsed = m_index.Parse(std::string(reinterpret_cast<const char*>(data), size));
    // The parser was given a copy, so the block is freed before the result is looked at and both
    // outcomes release it.
    DebugFree(data);
    if (!parsed) {
        m_error = entry + " is not well-formed XML";
        return false;
    }
    ParseIndex();
    return true;
}

void tesArchive::ParseIndex()
{
    m_entries.clear();
    m_thumbnails.clear();
    if (!m_index.HasCursor()) return;
    // The elements may sit under "Resources" or directly under the root; the result is kept so
    // that Leave is called only for a level really entered.
    const bool enteredResources = m_index.EnterChild("Resources");
    if (m_index.EnterFirstChild()) {
        do {
            const std::string name = m_index.GetString("name");
            if (hcAssetManager::IsKnownKind(m_index.GetTag())) {
                // "source" is what the package writers write; "src" is read only in its absence.
                m_entries[name] = m_index.HasAttribute("source") ? m_index.GetString("source") : m_index.GetString("src");
            }
            // Read for unknown kinds as well, so a name can have a thumbnail without being an
            // asset.
            if (m_index.EnterChild("Meta")) {
                if (m_index.HasAttribute("thumbnail")) m_thumbnails[name] = m_index.GetString("thumbnail");
                m_index.Leave();
            }
        } while (m_index.NextElement());
        m_index.Leave();
    }
    if (enteredResources) m_index.Leave();
}

// For "/data/pack.zip" and "index.xml" this gives "/data/pack.zip#zip:index.xml".
std::string tesArchive::Locator(const std::string& entry) const { return m_path + "#zip:" + entry; }

// Takes the name of an entry in the archive, not of an asset, and checks that it exists. The
// caller owns the returned object.
tesArchiveFile* tesArchive::OpenEntry(const std::string& name)
{
    if (m_resourceMode || m_reader == nullptr || !m_reader->Has(name)) return nullptr;
    return new tesArchiveFile(m_reader, name, Locator(name));
}

// Tells whether the index lists the asset; the archive itself is not asked for the entry.
bool tesArchive::HasAsset(const std::string& name) const { return m_entries.count(name) != 0; }

std::string tesArchive::GetEntryOf(const std::string& name) const
{
    auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second : std::string();
}

hcExternalAsset* tesArchive::OpenAsset(const std::string& name)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end()) return nullptr;
    if (m_resourceMode) return new tesResourceArchiveFile(m_reader, found->second);
    // The entry path comes from the index and is not checked against the archive here, unlike in
    // OpenEntry.
    return new tesArchiveFile(m_reader, found->second, Locator(found->second));
}

tesArchiveFile* tesArchive::OpenThumbnail(const std::string& name)
{
    auto found = m_thumbnails.find(name);
    if (found == m_thumbnails.end()) return nullptr;
    return new tesArchiveFile(m_reader, found->second, Locator(found->second));
}

void tesArchive::Clear()
{
    m_entries.clear();
    m_thumbnails.clear();
    m_index.ClearRoot();
    m_path.clear();
    // Drops this object's share; the archive closes once no other holder of the reader is left.
    m_reader.reset();
    m_error.clear();
    m_resourceMode = false;
}
