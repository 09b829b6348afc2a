#pragma once
// Project templates (".tst"): the whole project with the asset files it uses in one zip archive, which new
// projects start from and whose assets the archive provider serves by name. Entries: "index.xml" (root
// "Template": the project header in its short form, "Name" and "Description" as typed, "Resources" with the
// definitions of every used and owned asset, "Story", the script meta data, "Thumbnails"), then each asset
// file followed by its thumbnail, each "/" name once, then "template_thumb.png" when a picture was chosen.
// The file replaces an older one atomically.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class hcXML;
class tesStoryManager;

namespace tesProjectTemplate {

// The template list's picture: a PNG of this size.
constexpr int kThumbnailWidth = 128;
constexpr int kThumbnailHeight = 96;

// The file name of a template named `name`: white space trimmed at both ends; full stop, comma, colon,
// slashes, vertical bar, question mark, asterisk, angle brackets, quotation marks and control characters
// each replaced by "_"; ".tst" appended. Empty when nothing is left of the name or it is too long for a
// file name.
std::string FileNameFor(const std::string& name);

struct Content
{
    std::string name;                     // the template's name as typed
    std::string description;              // as typed (it may carry rich-text markup)
    std::vector<uint8_t> thumbnailPng;    // "template_thumb.png"; empty: none
    std::string rootFolder;               // asset files are read below it; empty: the asset manager's
    // Writes the page thumbnails ("Thumbnails") under the index's root; none when unset.
    std::function<void(hcXML* index)> writeThumbnails;
    // Told the progress: a fraction from 0 to 1 and what is being done.
    std::function<void(float fraction, const std::string& message)> progress;
};

struct Report
{
    bool written = false;
    // Asset files and thumbnails that were left out, as the definitions name them.
    std::vector<std::string> missing;
    std::string error; // why the file was not written
};

// The template index of the open project (the scene being edited committed first, asset uses recounted).
void BuildIndex(tesStoryManager& story, const Content& content, hcXML& index, hcXML& definitions);

// Writes the template to `path`; an existing file is replaced only once the new one is complete. True when
// it was written (the report names what was left out).
bool WriteTemplate(tesStoryManager& story, const std::string& path, const Content& content, Report& report);

// One template of the templates folder, as the list of templates shows it.
struct TemplateEntry
{
    std::string name;                  // the index's "Name"
    std::string description;           // the index's "Description"
    std::string path;                  // the template file
    std::vector<uint8_t> thumbnailPng; // "template_thumb.png" when its header declares a sane picture size
};

// Descriptions longer than this are no description a list can show: the template is left out.
constexpr size_t kMaxDescription = 64 * 1024;

// The "*.tst" files of the folder in name order whose index has the root "Template" with "Name" and
// "Description" children; others are left out with a log line. A thumbnail whose header declares more than
// 4096 pixels a side, that is no picture, or whose file is larger than 4 MB is dropped (the template is
// listed without it); only its header is inflated before that check.
std::vector<TemplateEntry> ListTemplates(const std::string& folder);

} // namespace tesProjectTemplate
