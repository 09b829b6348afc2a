#pragma once
// One asset inside an archive. It shares the archive's open handle, so it stays readable after the
// archive (or every archive) has been closed, and it reads the bytes the archive's index was read from.
#include "engine/assets/hcExternalAssetProvider.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

class ZipReader;

class tesArchiveFile : public hcExternalAsset
{
public:
    // `locator` names the entry in log lines ("<archive>#zip:<entry>").
    tesArchiveFile(std::shared_ptr<ZipReader> reader, std::string entry, std::string locator);
    ~tesArchiveFile() override;

    // Reads the whole entry (checked: size cap, exact length, CRC). On failure logs "Failed to load %s"
    // with the locator and returns false.
    bool Open(uint8_t*& data, uint32_t& size) override;
    // The same with a smaller cap on the entry's size: an entry declared larger is not read.
    bool Open(uint8_t*& data, uint32_t& size, uint64_t cap);
    // The entry's first `count` bytes (a header to check before the whole is read); false when unreadable.
    bool ReadPrefix(uint32_t count, std::vector<uint8_t>& bytes);
    void Close() override;
    // A stream over the whole entry, owned by the asset until the next Open, Close, Reopen or deletion;
    // null (after the same log line) when the entry cannot be read.
    virtual std::istream* Reopen();

    const std::string& GetEntry() const { return m_entry; }
    const std::string& GetLocator() const { return m_locator; }

protected:
    std::shared_ptr<ZipReader> m_reader;
    std::string m_entry;
    std::string m_locator;

private:
    uint8_t* m_buffer = nullptr;
    std::unique_ptr<std::streambuf> m_streamBuffer;
    std::unique_ptr<std::istream> m_stream;
};

// An asset of a package read in place from a program's resource table. It serves bytes only: no stream.
class tesResourceArchiveFile : public tesArchiveFile
{
public:
    tesResourceArchiveFile(std::shared_ptr<ZipReader> reader, std::string entry);
    std::istream* Reopen() override { return nullptr; }
};
