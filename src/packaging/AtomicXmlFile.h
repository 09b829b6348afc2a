#pragma once
// Saves a document (or any bytes) so that the file on disk is either the old one or the complete new one: the document is
// written to a temporary file beside the target, flushed and renamed over it.
#include <cstddef>
#include <string>

class hcXML;

// Writes bytes to a file the same way; false (the target as it was) when anything fails.
bool WriteBytesAtomically(const void* bytes, size_t size, const std::string& path);

// False (the target as it was, no temporary file left) when the document is empty or anything fails.
bool SaveXmlAtomically(const hcXML& xml, const std::string& path);
