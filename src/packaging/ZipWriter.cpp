/*
 * Collects named entries in memory, either as bytes or as paths of files to read later, and turns
 * them into an archive in a single Commit. Names are brought to their stored form on the way in,
 * so replacing and looking up compare like with like. Commit builds the archive in a temporary
 * file and puts it in place of the target as its last step.
 */
#include "packaging/ZipWriter.h"

#include "packaging/ZipLibrary.h"
#include "packaging/ZipReader.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/StoredPath.h"


bool ZipWriter::StoredName(const std::string& name, std::string& stored)
{
    // The reader's normalisation resolves "a/../b" quietly; a writer refuses any "..", so that what it
    // stores never depends on how a reader treats it.
    if (platform::os::HasParentSegment(name)) return false;
    return ZipReader::NormaliseName(name, stored);
}

ZipWriter::Entry* ZipWriter::FindEntry(const std::string& stored)
{
    for (Entry& entry : m_entries)
        if (entry.name == stored) return &entry;
    return nullptr;
}

bool ZipWriter::Store(const std::string& name, Entry entry)
{
    if (!StoredName(name, entry.name)) {
        m_error = "refused entry name: " + name;
        return false;
    }
    // A replaced entry keeps its position, so the archive order is that of first adding.
    if (Entry* existing = FindEntry(entry.name)) *existing = std::move(entry);
    else m_entries.push_back(std::move(entry));
    return true;
}

bool ZipWriter::Add(const std::string& name, std::vector<uint8_t> bytes)
{
    Entry entry;
    entry.bytes = std::move(bytes);
    return Store(name, std::move(entry));
}

bool ZipWriter::AddFile(const std::string& name, const std::string& path)
{
    Entry entry;
    entry.file = path;
    return Store(name, std::move(entry));
}

bool ZipWriter::Has(const std::string& name) const
{
    std::string stored;
    if (!StoredName(name, stored)) return false;
    // Repeats FindEntry's search because that one returns a mutable entry and cannot be called
    // from a const method.
    for (const Entry& entry : m_entries)
        if (entry.name == stored) return true;
    return false;
}

bool ZipWriter::Commit(const std::string& path)
{
    m_error.clear();
    if (m_entries.empty()) {
        m_error = "nothing to write";
        return false;
    }
    if (!packaging::ziplib::Load(&m_error)) return false;
    platform::os::AtomicFile out;
    // Our own handle is closed because libzip opens the temporary file itself, by path.
    if (!out.Begin(path) || !out.CloseTemporary()) {
        m_error = "cannot create a file beside " + path;
        return false;
    }
    int code = 0;
    zip_t* archive = zip_open(out.GetTemporaryPath().c_str(), ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        m_error = "cannot open " + out.GetTemporaryPath();
        return false;
    }
    const time_t now = std::time(nullptr);
    for (const Entry& entry : m_entries) {
        // A non-empty path marks a file entry. The buffer source does not copy the bytes (last
        // argument 0), so m_entries must stay unchanged until zip_close.
        zip_source_t* source = entry.file.empty()
                                   ? zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)
                                   : zip_source_file(archive, entry.file.c_str(), 0, -1);
        const zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds.
            if (source != nullptr) zip_source_free(source);
            m_error = std::string("cannot add ") + entry.name + ": " + zip_strerror(archive);
            zip_discard(archive);
            return false;
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0);
    }
    // The sources are read and compressed here, so an unreadable file may only show up now. A
    // failed close leaves the archive allocated, so it is discarded after its error text is taken.
    if (zip_close(archive) != 0) {
        m_error = std::string("cannot write ") + path + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    if (!out.Commit()) {
        m_error = "cannot replace " + path;
        return false;
    }
    return true;
}
