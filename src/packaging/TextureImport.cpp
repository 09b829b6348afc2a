/*
 * Brings picture files into a library folder or into one package file, and writes the XML elements
 * that describe them. Both routes first handle the picture files one by one: plain pictures are
 * copied, while GIF and BMP files are converted to another format, an animated GIF becoming a
 * sheet plus an animation. Only after that loop are the elements written and the XML or package
 * saved. The library route updates the caller's entries as it goes, whereas the package route
 * works on copies and hands the results back once the package is committed. The animation travels
 * on the entry, from conversion until its element is written.
 */
#include "packaging/TextureImport.h"

#include "engine/assets/hcAnimation.h"
#include "engine/core/hcXML.h"
#include "packaging/AtomicXmlFile.h"
#include "platform/os/StoredPath.h"

#include <cerrno>
#include <cstring>

namespace assetimport {

namespace {

// How a source is brought in: Plain is copied as it is, Still is re-encoded as one picture, and
// Gif is tried as an animation sheet first and as a still picture after that.
enum class Kind { Plain, Still, Gif };

// Decides by the file name alone, so a file with a wrong extension is treated as what its name
// says. The extension is lowercased first, so "GIF" and "gif" give the same kind.
Kind KindOf(const std::string& source)
{
    const std::string extension = platform::os::LowerFileExtension(FileNameOf(source));
    if (extension == "gif") return Kind::Gif;
    if (extension == "bmp") return Kind::Still;
    return Kind::Plain;
}

// The separator stays on the result, so callers can append a file name directly: "art\sky.png"
// gives "art\", and "sky.png" gives an empty string. Stored paths use backslashes, whatever the
// platform's own separator is.
std::string FolderOf(const std::string& stored)
{
    const size_t slash = stored.find_last_of('\\');
    return slash == std::string::npos ? std::string() : stored.substr(0, slash + 1);
}

std::string ThumbnailPathFor(const std::string& stored) { return FolderOf(stored) + StemOf(stored) + ".thumb.jpg"; }

// Reports the share of entries finished before the current one: the third of four entries gives 2
// / 4 = 0.5. An empty list reports 1 instead of dividing zero by zero.
void Report(const Progress& progress, size_t done, size_t count, const std::string& what)
{
    if (progress) progress(count == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(count), what);
}

// Sets the entry's animation only when a sheet was made, so a set animation later tells the other
// functions that the picture is a sheet. An empty keepGoing means the work cannot be stopped.
bool ConvertNow(ImportFileEntry& entry, const TextureOptions& options, ConvertedImage& out, std::string& error,
                const std::function<bool()>& keepGoing)
{
    if (KindOf(entry.source) == Kind::Gif) {
        auto animation = std::make_unique<hcAnimation>();
        size_t frames = 0;
        if (ConvertGifToSheet(entry.source, options.format, *animation, out, frames, error, options.maxSheetSide,
                              keepGoing)) {
            entry.animation = std::move(animation);
            return true;
        }
        // A GIF of several frames that could not become a sheet is refused (so is a stopped one); one that is
        // no animation is converted as a still picture.
        if (frames >= 2 || (keepGoing && !keepGoing())) return false;
    }
    // Drops the message of the failed sheet attempt, so that a reason returned from here belongs
    // to the still conversion.
    error.clear();
    return ConvertStillImage(entry.source, options.format, out, error);
}

// Failed costs only the one entry, which is reported and passed over; Cancelled ends the whole
// import or package.
enum class Conversion { Done, Failed, Cancelled };

// The picture a GIF or BMP becomes: the sheet of an animated GIF (with the animation set on the entry),
// else the still picture; the reason when neither can be made. Run by the caller's runner when it has one.
Conversion Convert(ImportFileEntry& entry, const TextureOptions& options, ConvertedImage& out, std::string& error)
{
    if (!options.runConversion)
        return ConvertNow(entry, options, out, error, nullptr) ? Conversion::Done : Conversion::Failed;
    bool converted = false;
    // The work captures locals of this call by reference, so the runner must have finished with it
    // before it returns, even if it ran it on another thread.
    const bool finished = options.runConversion(FileNameOf(entry.source), [&](const std::function<bool()>& keepGoing) {
        converted = ConvertNow(entry, options, out, error, keepGoing);
    });
    // A stop wins over a conversion that had already completed, so an animation set by then is
    // released.
    if (!finished) {
        entry.animation.reset();
        return Conversion::Cancelled;
    }
    return converted ? Conversion::Done : Conversion::Failed;
}

// For a sheet, the texture's size is that of the whole sheet and not of the GIF's canvas, and the
// texture is hidden because the Image element stands for the picture. A still picture keeps the
// size read from its source.
void TakeConverted(ImportFileEntry& entry, const ConvertedImage& out)
{
    if (!entry.animation) return;
    entry.width = static_cast<unsigned>(out.width);
    entry.height = static_cast<unsigned>(out.height);
    entry.hidden = true;
}

// The extension comes from the format the conversion produced, not the one asked for, since a
// picture with transparency may be kept as PNG. This is why the name can be built only after
// converting.
std::string ConvertedName(const ImportFileEntry& entry, const ConvertedImage& out)
{
    return SafeFileName(entry.name + "." + ImageFormatExtension(out.format));
}

} // namespace

// An unreadable size is no error here: the entry keeps what MakeEntry gave it, and a zero width or
// height later leaves the "size" attribute out.
ImportFileEntry MakeTextureEntry(const std::string& path)
{
    ImportFileEntry entry = MakeEntry(path);
    if (const std::optional<gfx::Size> size = ReadImageSize(path)) {
        entry.width = static_cast<unsigned>(size->w);
        entry.height = static_cast<unsigned>(size->h);
    }
    return entry;
}

// Writes one Texture for a still picture. For an animated one named "fire" it writes Texture
// "tex_fire", Animation "anim_fire" and Image "fire", so the plain name still leads to the picture
// shown. The entry's animation is released on the way, so a second call for the same entry would
// write only a Texture.
void WriteTextureElements(hcXML& document, ImportFileEntry& entry)
{
    const bool animated = entry.animation != nullptr;
    BeginAssetElement(document, "Texture", animated ? "tex_" + entry.name : entry.name);
    document.SetString("source", entry.source);
    if (!entry.filter.empty()) document.SetString("filter", entry.filter);
    if (entry.width != 0 && entry.height != 0)
        document.SetVector2("size", Vector2(static_cast<float>(entry.width), static_cast<float>(entry.height)));
    if (entry.hidden) document.SetString("hidden", "true");
    if (entry.thumbnail || entry.background) {
        // The element's own attributes must be set before this, because values set from here until
        // Leave go to the Meta child.
        document.AddChild("Meta");
        if (entry.thumbnail) document.SetString("thumbnail", entry.thumbnailPath);
        if (entry.background) document.SetString("class", "background");
        document.Leave();
    }
    document.Leave();
    if (!animated) return;

    BeginAssetElement(document, "Animation", "anim_" + entry.name);
    entry.animation->Save(&document);
    document.Leave();
    entry.animation.reset();

    BeginAssetElement(document, "Image", entry.name);
    document.SetString("texture", "tex_" + entry.name);
    document.SetString("animation", "anim_" + entry.name);
    if (!entry.filter.empty()) document.SetString("filter", entry.filter);
    if (entry.thumbnail) {
        document.AddChild("Meta");
        document.SetString("thumbnail", entry.thumbnailPath);
        document.Leave();
    }
    document.Leave();
}

// Copies or converts each file into the root, then adds all elements to the library and saves it
// once. An abort returns before that save, so files already placed stay on disk while the library
// file is unchanged. A failed or skipped entry keeps imported false and gets no element.
TextureResult ImportTexturesToLibrary(const std::string& root, std::vector<ImportFileEntry>& entries,
                                      const Settings& settings, const TextureOptions& options, Questions& questions,
                                      const Progress& progress)
{
    TextureResult result;
    hcXML library;
    std::string libraryPath;
    if (!OpenLibrary(root, settings.library, library, libraryPath, result.error)) return result;
    PlaceRules rules;
    rules.noKeepsExisting = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        ImportFileEntry& entry = entries[i];
        Report(progress, i, entries.size(), FileNameOf(entry.source));
        // An entry imported before is not copied again, but the loop after this one still writes
        // its element.
        if (entry.imported) continue;
        entry.animation.reset();
        std::string destination = settings.folder + TargetFileName(entry.name, entry.source, settings.rename);
        const Kind kind = KindOf(entry.source);
        Placing placing = Placing::Go;
        if (kind == Kind::Plain) {
            placing = CopyIntoRoot(root, entry.source, destination, rules, questions);
        } else {
            // Converted pictures are asked about under the name they are written to.
            ConvertedImage out;
            std::string error;
            const Conversion conversion = Convert(entry, options, out, error);
            if (conversion == Conversion::Cancelled) {
                // Earlier entries may still hold animations waiting for their elements, which this
                // run will no longer write.
                for (ImportFileEntry& each : entries) each.animation.reset();
                result.aborted = true;
                return result;
            }
            if (conversion == Conversion::Failed) {
                questions.Error("Failed to copy file to " + destination + "\n(" + error + ")");
                continue;
            }
            destination = settings.folder + ConvertedName(entry, out);
            PlaceRules converted = rules;
            converted.inPlaceCheck = false;
            placing = PrepareDestination(root, entry.source, destination, converted, questions);
            // The file already there stays, so the new sheet's animation and size do not apply to
            // it; the entry is then written as an ordinary texture pointing at that file.
            if (placing == Placing::KeptExisting) {
                entry.animation.reset();
            } else if (placing == Placing::Go) {
                if (!WriteBytesAtomically(out.bytes.data(), out.bytes.size(), RootJoin(root, destination))) {
                    questions.Error("Failed to save " + destination + "\n(" + std::strerror(errno) + ")");
                    entry.animation.reset();
                    continue;
                }
                TakeConverted(entry, out);
                if (out.keptTransparency) result.keptAsPng.push_back(destination);
            }
        }
        if (placing == Placing::Aborted) {
            for (ImportFileEntry& each : entries) each.animation.reset();
            result.aborted = true;
            return result;
        }
        if (placing == Placing::Skipped) continue;
        // Must come before the source is replaced below, since the thumbnail is made from the
        // original file. A thumbnail that cannot be made or saved does not stop the import.
        if (placing != Placing::KeptExisting && options.thumbnails) {
            entry.thumbnail = false;
            const std::vector<uint8_t> thumbnail = EncodeThumbnail(entry.source);
            const std::string thumbnailPath = ThumbnailPathFor(destination);
            if (!thumbnail.empty()) {
                if (WriteBytesAtomically(thumbnail.data(), thumbnail.size(), RootJoin(root, thumbnailPath)))
                    entry.thumbnail = true;
                else
                    questions.Error("Failed to save " + thumbnailPath + "\n(" + std::strerror(errno) + ")");
            }
            entry.thumbnailPath = entry.thumbnail ? thumbnailPath : std::string();
        }
        entry.imported = true;
        // From here the source is the stored path that goes into the XML, no longer the file the
        // user picked.
        entry.source = destination;
    }
    Report(progress, entries.size(), entries.size(), "Saving XML");
    for (ImportFileEntry& entry : entries)
        if (entry.imported) WriteTextureElements(library, entry);
    if (!SaveLibrary(library, libraryPath, result.error)) return result;
    result.done = true;
    return result;
}

// Collects files and the index in a package builder and commits them together. The caller's
// entries are changed only after the commit succeeds, so a cancel or a failed commit leaves them
// as they were.
TextureResult SaveTexturePackage(std::vector<ImportFileEntry>& entries, const Settings& settings,
                                 const TextureOptions& options, const std::string& packagePath, Questions& questions,
                                 const Progress& progress)
{
    TextureResult result;
    PackageBuilder package;
    // What each entry becomes once the package is written.
    std::vector<ImportFileEntry> stored(entries.size());
    std::vector<bool> included(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        ImportFileEntry& entry = entries[i];
        Report(progress, i, entries.size(), FileNameOf(entry.source));
        std::string name = settings.folder + TargetFileName(entry.name, entry.source, settings.rename);
        ImportFileEntry& out = stored[i];
        out.name = entry.name;
        out.filter = entry.filter;
        out.width = entry.width;
        out.height = entry.height;
        out.hidden = entry.hidden;
        out.background = entry.background;
        // Convert reads its input from this copy, so the copy needs the original path until the
        // stored name replaces it at the end of the loop.
        out.source = entry.source;
        // A name the package holds already (the same file name from another folder) gets a free one, its
        // thumbnail's name included.
        const auto thumbnailOf = [&](const std::string& candidate) {
            return options.thumbnails ? ThumbnailPathFor(candidate) : std::string();
        };
        if (KindOf(entry.source) == Kind::Plain) {
            name = package.FreeName(name, thumbnailOf);
            std::string why;
            if (!package.AddFile(name, entry.source, &why)) {
                questions.Error("Failed to copy file to " + name + "\n(" + why + ")");
                continue;
            }
        } else {
            ConvertedImage converted;
            std::string error;
            const Conversion conversion = Convert(out, options, converted, error);
            if (conversion == Conversion::Cancelled) {
                result.aborted = true;
                return result;
            }
            if (conversion == Conversion::Failed) {
                questions.Error("Failed to copy file to " + name + "\n(" + error + ")");
                continue;
            }
            // Replaces the provisional name used in the failure message, now that the real
            // extension is known.
            name = package.FreeName(settings.folder + ConvertedName(out, converted), thumbnailOf);
            TakeConverted(out, converted);
            if (converted.keptTransparency) result.keptAsPng.push_back(name);
            package.AddBytes(name, std::move(converted.bytes));
        }
        if (options.thumbnails) {
            std::vector<uint8_t> thumbnail = EncodeThumbnail(entry.source);
            // The thumbnail is named in the index only if the package took it, so no element
            // points at a picture that is not there.
            if (!thumbnail.empty() && package.AddBytes(ThumbnailPathFor(name), std::move(thumbnail))) {
                out.thumbnail = true;
                out.thumbnailPath = ThumbnailPathFor(name);
            }
        }
        out.source = name;
        included[i] = true;
    }
    Report(progress, entries.size(), entries.size(), "Saving XML");
    hcXML index("Resources");
    for (size_t i = 0; i < entries.size(); ++i)
        if (included[i]) WriteTextureElements(index, stored[i]);
    if (!package.Commit(index, packagePath, result.error)) return result;
    // Copies back what the package changed. The animations are not among it, as writing the
    // elements has already released them.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!included[i]) continue;
        ImportFileEntry& entry = entries[i];
        entry.imported = true;
        entry.source = stored[i].source;
        entry.width = stored[i].width;
        entry.height = stored[i].height;
        entry.hidden = stored[i].hidden;
        entry.thumbnail = stored[i].thumbnail;
        entry.thumbnailPath = stored[i].thumbnailPath;
    }
    result.done = true;
    return result;
}

} // namespace assetimport
