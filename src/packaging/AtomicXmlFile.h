#pragma once
// Saves a document so that the file on disk is either the old one or the complete new one: the document is
// written to a temporary file beside the target, flushed and renamed over it.
#include <string>

class hcXML;

// False (the target as it was, no temporary file left) when the document is empty or anything fails.
bool SaveXmlAtomically(const hcXML& xml, const std::string& path);
