/*
 * Reads one archive entry into a heap buffer held by the asset and offers the bytes raw or as a
 * seekable stream. Full reads go through the three-argument Open, which first drops the previous
 * buffer, so a pointer or stream handed out earlier ends with the next Open, Reopen or Close. The
 * entry is looked up by name at each read through the shared reader.
 */
#include "packaging/tesArchiveFile.h"

#include "engine/core/DebugAlloc.h"
#include "engine/core/hcDebug.h"
#include "packaging/ZipReader.h"

namespace {

// A read-only stream buffer over bytes someone else owns.
class ByteStreamBuffer : public std::streambuf
{
public:
    ByteStreamBuffer(uint8_t* data, uint32_t size)
    {
        char* begin = reinterpret_cast<char*>(data);
        setg(begin, begin, begin + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        // In 10 bytes, an offset of -3 from the end gives position 7. Position 10, the end itself,
        // is allowed; 11 is refused and the read position stays.
        char* target = (dir == std::ios_base::beg ? eback() : dir == std::ios_base::cur ? gptr() : egptr()) + off;
        if (target < eback() || target > egptr()) return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

} // namespace

tesArchiveFile::tesArchiveFile(std::shared_ptr<ZipReader> reader, std::string entry, std::string locator)
    : m_reader(std::move(reader)), m_entry(std::move(entry)), m_locator(std::move(locator))
{
}

tesArchiveFile::~tesArchiveFile() { Close(); }

bool tesArchiveFile::Open(uint8_t*& data, uint32_t& size) { return Open(data, size, ZipReader::kEntryCap); }

bool tesArchiveFile::ReadPrefix(uint32_t count, std::vector<uint8_t>& bytes)
{
    uint64_t index = 0;
    return m_reader != nullptr && m_reader->Find(m_entry, index) && m_reader->ReadPrefix(index, count, bytes);
}

bool tesArchiveFile::Open(uint8_t*& data, uint32_t& size, uint64_t cap)
{
    Close();
    uint64_t index = 0;
    // A failure sets size to 0 but leaves data as the caller had it, so only the return value
    // tells whether data may be used.
    if (m_reader == nullptr || !m_reader->Find(m_entry, index) || !m_reader->Read(index, cap, m_buffer, size)) {
        LogError(hcDebug::Get(), "Failed to load %s", m_locator.c_str());
        size = 0;
        return false;
    }
    data = m_buffer;
    return true;
}

void tesArchiveFile::Close()
{
    // The stream points to its buffer and that buffer into m_buffer, so they go in this order, the
    // bytes last.
    m_stream.reset();
    m_streamBuffer.reset();
    DebugFree(m_buffer);
    m_buffer = nullptr;
}

std::istream* tesArchiveFile::Reopen()
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!Open(data, size)) return nullptr;
    m_streamBuffer = std::make_unique<ByteStreamBuffer>(data, size);
    m_stream = std::make_unique<std::istream>(m_streamBuffer.get());
    return m_stream.get();
}

tesResourceArchiveFile::tesResourceArchiveFile(std::shared_ptr<ZipReader> reader, std::string entry)
    : tesArchiveFile(std::move(reader), entry, entry)
{
}
