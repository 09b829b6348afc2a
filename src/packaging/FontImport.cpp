/*
 * Turns a bitmap font description and its page images into asset elements, either in a library
 * under a root folder or in a package. Both outputs start with ReadFontDescription, which fills
 * the page list. Each then sets `stored` on a page just before copying or packing it, and
 * WriteFontElements needs that value for the texture sources. The library or package is written
 * last, so a page that fails ends the work before anything is registered.
 */
#include "packaging/FontImport.h"

#include "engine/core/hcXML.h"
#include "platform/os/StoredPath.h"

namespace assetimport {

namespace {

std::string FolderOfFile(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Numbers start at 1 and the first page has no suffix: for "arial", pages 1 and 2 give
// "font_arial" and "font_arial_2".
std::string TextureName(const std::string& name, size_t number)
{
    return number == 1 ? "font_" + name : "font_" + name + "_" + std::to_string(number);
}

// With `rename`, page 2 of "arial" read from "sheet.png" is built as "arial_2.png"; unlike the
// texture names, page 1 gets its number too. A file without an extension gets no trailing dot.
std::string PageTarget(const std::string& name, const FontPage& page, size_t number, bool rename)
{
    if (!rename) return SafeFileName(FileNameOf(page.file));
    const std::string extension = ExtensionOf(page.file);
    const std::string base = name + "_" + std::to_string(number);
    return SafeFileName(extension.empty() ? base : base + "." + extension);
}

} // namespace

bool ReadFontDescription(const std::string& path, hcXML& description, std::vector<FontPage>& pages, std::string& error)
{
    pages.clear();
    if (!description.Load(path)) {
        error = "Unable to load font";
        return false;
    }
    if (description.EnterChild("pages")) {
        for (bool more = description.EnterChild("page"); more; more = description.NextSibling("page")) {
            FontPage page;
            // A page without an id takes its position counted from 0, so the first one becomes
            // "0".
            page.id = description.GetString("id", std::to_string(pages.size()));
            page.file = description.GetString("file");
            pages.push_back(page);
        }
        // After the loop the cursor still stands on the last page, if there was one, so getting
        // back to "pages" takes this extra Leave. WriteFontElements later looks for "info",
        // "common" and "chars" from the root, which is why the cursor must be returned there.
        if (!pages.empty()) description.Leave();
        description.Leave();
    }
    if (pages.empty()) {
        error = "Unable to load font";
        return false;
    }
    // Page files are read from the description's folder only: a description from elsewhere must not name
    // any other file on the computer.
    const std::string folder = FolderOfFile(path);
    for (FontPage& page : pages) {
        std::string relative;
        // Only the success of the normalising counts: `relative` is not used afterwards, and the
        // path is resolved below from the value as written.
        if (page.file.empty() || platform::os::HasParentSegment(page.file) ||
            !platform::os::NormaliseStoredPath(page.file, relative)) {
            error = "Unable to load font\nThe page file \"" + page.file + "\" is not inside the font's folder.";
            return false;
        }
        page.path = platform::os::ResolveStoredPath(folder, page.file);
        if (page.path.empty()) {
            error = "Unable to load font\nThe page file \"" + page.file + "\" was not found.";
            return false;
        }
    }
    return true;
}

// Expects `stored` to be set on each page and `description` to stand at its root. Each element
// opened in `document` is left again, so its cursor ends where it began. `description` is not
// const because its cursor moves during the copying.
void WriteFontElements(hcXML& document, const std::string& name, const std::string& filter, hcXML& description,
                       const std::vector<FontPage>& pages)
{
    for (size_t i = 0; i < pages.size(); ++i) {
        BeginAssetElement(document, "Texture", TextureName(name, i + 1));
        document.SetString("source", pages[i].stored);
        document.SetString("hidden", "true");
        document.Leave();
    }
    BeginAssetElement(document, "Font", name);
    if (!filter.empty()) document.SetString("filter", filter);
    document.AddChild("pages");
    for (size_t i = 0; i < pages.size(); ++i) {
        document.AddChild("page");
        document.SetString("id", pages[i].id);
        // This must use the same number as the Texture loop above, or the font would refer to a
        // texture under another name.
        document.SetString("texture", TextureName(name, i + 1));
        document.Leave();
    }
    document.Leave();
    for (const char* tag : {"info", "common", "chars"}) {
        // A section the description lacks is skipped without an error.
        if (!description.EnterChild(tag)) continue;
        document.AppendCopy(description, false);
        description.Leave();
    }
    document.Leave();
}

ImportResult ImportFontToLibrary(const std::string& root, const std::string& descriptionPath, const std::string& name,
                                 const std::string& filter, const Settings& settings, Questions& questions)
{
    ImportResult result;
    hcXML description;
    std::vector<FontPage> pages;
    if (!ReadFontDescription(descriptionPath, description, pages, result.error)) return result;
    hcXML library;
    std::string libraryPath;
    // The library is opened before the first copy, so one that cannot be opened ends the import
    // with no page copied.
    if (!OpenLibrary(root, settings.library, library, libraryPath, result.error)) return result;
    PlaceRules rules;
    rules.inPlaceCheck = false;
    for (size_t i = 0; i < pages.size(); ++i) {
        FontPage& page = pages[i];
        page.stored = settings.folder + PageTarget(name, page, i + 1, settings.rename);
        const Placing placing = CopyIntoRoot(root, page.path, page.stored, rules, questions);
        // An abort sets its own flag and leaves the message empty, so the caller can tell it from
        // a page that was refused or failed.
        if (placing == Placing::Aborted) {
            result.aborted = true;
            return result;
        }
        if (placing != Placing::Go) {
            result.error = "The font was not imported: its page \"" + page.file + "\" was not copied.";
            return result;
        }
    }
    WriteFontElements(library, name, filter, description, pages);
    if (!SaveLibrary(library, libraryPath, result.error)) return result;
    result.done = true;
    return result;
}

ImportResult SaveFontPackage(const std::string& descriptionPath, const std::string& name, const std::string& filter,
                             const Settings& settings, const std::string& packagePath)
{
    ImportResult result;
    hcXML description;
    std::vector<FontPage> pages;
    if (!ReadFontDescription(descriptionPath, description, pages, result.error)) return result;
    PackageBuilder package;
    for (size_t i = 0; i < pages.size(); ++i) {
        FontPage& page = pages[i];
        page.stored = settings.folder + PageTarget(name, page, i + 1, settings.rename);
        std::string why;
        if (!package.AddFile(page.stored, page.path, &why)) {
            // The refused page is reported twice: by full path in the `failed` list, and by the
            // description's file name in the message.
            result.failed.push_back(page.path + " (" + why + ")");
            result.error = "The font was not packaged: its page \"" + page.file + "\" cannot be packed (" + why + ").";
            return result;
        }
    }
    hcXML index("Resources");
    WriteFontElements(index, name, filter, description, pages);
    if (!package.Commit(index, packagePath, result.error)) return result;
    result.done = true;
    return result;
}

} // namespace assetimport
