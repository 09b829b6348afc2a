#pragma once
// The wx-free steps of making an image object from a picture file: checking the picture, copying it into the
// asset folder, and recording its texture in the imported-assets library ("Imported assets.tml"), which is
// written atomically and never replaced when it exists but cannot be read.
#include "engine/core/hcXML.h"

#include <cstdint>
#include <functional>
#include <string>

class ImportedAssetsLibrary
{
public:
    // Reads the library. An absent file starts an empty one (root "Resources"); a file that exists but cannot
    // be read or is no library is refused (false, `error` says why) so that saving can never overwrite it.
    bool Open(const std::string& path, std::string& error);
    bool HasTexture(const std::string& name) const;
    // Appends a copy of the "Texture" element at the other document's cursor.
    bool AppendTexture(const hcXML& texture);
    // Writes the library over its file atomically; false (the file as it was) on failure.
    bool Save(std::string& error) const;
    const hcXML& GetDocument() const { return m_xml; }

private:
    std::string m_path;
    hcXML m_xml;
};

// Why the picture cannot become a texture (unreadable, not a picture the engine decodes, or larger than the
// device's texture limit given), or empty when it can. A limit of 0 is no limit.
std::string CheckImportPicture(const std::string& path, uint32_t maxWidth, uint32_t maxHeight);

// Copies the file over the target through a temporary file renamed into place. Copying a file onto itself
// (the same device and inode, whatever the path says) copies nothing and succeeds.
bool CopyFileSafely(const std::string& from, const std::string& to, std::string& error);

// The base name when unused, else "base #2", "base #3" and so on, the first that `taken` refuses.
std::string MakeUniqueAssetName(const std::string& base, const std::function<bool(const std::string&)>& taken);
