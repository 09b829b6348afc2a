#pragma once
// The bitmap font wizard's outputs without a window: the font description (XML) read with its page images,
// each page copied into the asset tree (or the package) as a hidden "Texture", and a "Font" element that
// names those textures by the description's page ids and carries its "info", "common" and "chars".
#include "packaging/AssetImport.h"

#include <string>
#include <vector>

class hcXML;

namespace assetimport {

struct FontPage
{
    std::string id;     // the description's page id (glyphs refer to it)
    std::string file;   // the "file" value as written
    std::string path;   // the image file, absolute
    std::string stored; // where it was stored (relative to the root, or the package entry)
};

// Loads the description and lists its pages. False with a message for the author when it is not XML, has
// no page, or a page's file is not inside the description's folder or cannot be found.
bool ReadFontDescription(const std::string& path, hcXML& description, std::vector<FontPage>& pages, std::string& error);

// One hidden "Texture" per page ("font_" + name, then "font_" + name + "_2" and so on) and the "Font".
void WriteFontElements(hcXML& document, const std::string& name, const std::string& filter, hcXML& description,
                       const std::vector<FontPage>& pages);

// Copies every page and registers the font. A page left out (No to a question, a failed copy) fails the
// font: nothing is registered.
ImportResult ImportFontToLibrary(const std::string& root, const std::string& descriptionPath, const std::string& name,
                                 const std::string& filter, const Settings& settings, Questions& questions);
ImportResult SaveFontPackage(const std::string& descriptionPath, const std::string& name, const std::string& filter,
                             const Settings& settings, const std::string& packagePath);

} // namespace assetimport
