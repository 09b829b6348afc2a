#pragma once
// A package (".tsz"), template (".tst") or compressed asset library (".zip"): a zip archive whose entry
// "index.xml" lists the resources it carries. Open loads the index and maps each resource's name to the
// entry of its file and of its thumbnail picture.
//
// The resource list is the index root's "Resources" child, else the root's own children, whatever the
// root's tag. Each element's tag is the kind, "name" the key (case-sensitive), "source" the entry of its
// file ("src" when there is no "source"), and "Meta@thumbnail" the entry of its thumbnail. Only elements of a
// registered resource kind map a file; a later element of the same name replaces an earlier one.
//
// An archive holds one open handle for its whole life; the assets it hands out share it.
#include "engine/core/hcXML.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class hcExternalAsset;
class tesArchiveFile;
class ZipReader;

class tesArchive
{
public:
    tesArchive();
    ~tesArchive();
    tesArchive(const tesArchive&) = delete;
    tesArchive& operator=(const tesArchive&) = delete;

    // Opens the archive file and loads its index entry (every caller passes "index.xml"). False, without a
    // log line, when the file is missing or not a zip, the index is missing, oversized, damaged or not XML.
    bool Open(const std::string& path, const std::string& entry = "index.xml");
    // Resource mode: opens, in place, the package held by the resource `resource` (type raw data) of a
    // program file's resource table (the running program when `executable` is empty).
    bool OpenFromResource(const std::string& resource, const std::string& executable = "",
                          const std::string& entry = "index.xml");
    // Resource mode over `length` bytes from `offset` of a file.
    bool OpenWindow(const std::string& path, uint64_t offset, uint64_t length, const std::string& entry = "index.xml");

    // Rebuilds the name maps from the index document.
    void ParseIndex();

    // Any entry, as a new asset the caller owns; null when absent, and always null in resource mode.
    tesArchiveFile* OpenEntry(const std::string& name);
    bool HasAsset(const std::string& name) const;
    // A new asset on the named resource's file, owned by the caller; null when the name is not mapped.
    hcExternalAsset* OpenAsset(const std::string& name);
    // A new asset on the named resource's thumbnail, owned by the caller; null when there is none.
    tesArchiveFile* OpenThumbnail(const std::string& name);
    // Releases the maps, the index and the path. Assets handed out earlier stay readable.
    void Clear();

    hcXML& GetIndex() { return m_index; }
    const std::string& GetPath() const { return m_path; }
    bool IsResourceMode() const { return m_resourceMode; }
    // Why the last Open failed (for the caller's log line).
    const std::string& GetError() const { return m_error; }
    // The entry an asset name maps to, or empty.
    std::string GetEntryOf(const std::string& name) const;

private:
    bool LoadIndex(const std::string& entry);
    std::string Locator(const std::string& entry) const;

    std::string m_path;
    hcXML m_index;
    std::map<std::string, std::string> m_entries;    // asset name -> entry name as the index writes it
    std::map<std::string, std::string> m_thumbnails; // asset name -> thumbnail entry
    std::shared_ptr<ZipReader> m_reader;
    std::string m_error;
    bool m_resourceMode = false;
};
