#pragma once
// The image wizard's outputs without a window: each queued picture copied (JPEG, PNG, DDS, TGA and the like),
// converted (BMP and still GIF to the output format, an animated GIF to a sprite sheet with its animation),
// given a thumbnail, and registered as "Texture" (with "Animation" and "Image" for an animated GIF) in the
// library file or written into a content package.
#include "packaging/AssetImport.h"
#include "packaging/ImageConversion.h"

#include <functional>
#include <string>
#include <vector>

namespace assetimport {

// A conversion handed to the caller to run (on a thread of its own, with a way to stop it): the job is given
// the check it asks after each frame, false once the author cancelled.
using ConversionJob = std::function<void(const std::function<bool()>& keepGoing)>;

struct TextureOptions
{
    ImageFormat format = ImageFormat::Png;
    bool thumbnails = true;
    int maxSheetSide = kMaxSheetSide;
    // Runs each conversion (a GIF's sheet, a BMP's picture) with the name of its file, and says whether
    // it ran to its end; false (cancelled) aborts the output as a cancelled question does. Unset: the
    // conversion runs at once on the calling thread.
    std::function<bool(const std::string& file, const ConversionJob& job)> runConversion;
};

// The progress shown while an output runs: the share done (0 to 1) and what is being handled.
using Progress = std::function<void(float, const std::string&)>;

// A queued picture with its size read from the file's header (none for DDS files).
ImportFileEntry MakeTextureEntry(const std::string& path);

// "Texture" (named "tex_" + name for an animation) with source, filter, size, hidden and "Meta"
// (thumbnail, class "background"); for an animated GIF then "Animation" ("anim_" + name, its frames) and
// "Image" (the template that plays it). The entry's animation is released once written.
void WriteTextureElements(hcXML& document, ImportFileEntry& entry);

struct TextureResult : ImportResult
{
    // Pictures written as PNG although JPEG was chosen, to keep their transparent pixels.
    std::vector<std::string> keptAsPng;
};

TextureResult ImportTexturesToLibrary(const std::string& root, std::vector<ImportFileEntry>& entries,
                                      const Settings& settings, const TextureOptions& options, Questions& questions,
                                      const Progress& progress);
TextureResult SaveTexturePackage(std::vector<ImportFileEntry>& entries, const Settings& settings,
                                 const TextureOptions& options, const std::string& packagePath, Questions& questions,
                                 const Progress& progress);

} // namespace assetimport
