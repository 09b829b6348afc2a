/*
 * Writes the save file of a slot, reads it back, and gathers a project's saves from a folder.
 * Write packs the state document and up to two pictures into one zip, and Read unpacks them into a
 * Content. ScanFolder takes each file through ParseFileName, Read and a row of checks on the state
 * before it stores a record. The slot number stands both in the file name and in the state, and
 * the two must agree. Write and Read report a failure as false with a reason, which ScanFolder
 * logs before it goes on to the next file.
 */
#include "packaging/SaveGameFile.h"

#include "engine/core/DebugAlloc.h"
#include "engine/core/hcDebug.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "story/model/tesPageUID.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace savegame {

namespace {

// Gives back false in every case, so a caller can set the reason and leave in one statement. A
// null `error` drops the reason.
bool Fail(std::string* error, const std::string& why)
{
    if (error != nullptr) *error = why;
    return false;
}

// An absent entry, one over the cap and one that does not decode all give the same empty image; a
// bad picture therefore never makes Read fail.
gfx::Image ReadPicture(const ZipReader& reader, const char* entry)
{
    std::vector<uint8_t> bytes;
    if (!reader.Has(entry) || !reader.Read(entry, kThumbnailCap, bytes)) return {};
    std::optional<gfx::Image> image = gfx::DecodeImage(bytes.data(), bytes.size());
    return image ? std::move(*image) : gfx::Image{};
}

} // namespace

std::string FileName(int32_t slot) { return "Save" + std::to_string(slot) + ".sav"; }

// The number is parsed and then turned back into a name, which must equal the one given. For
// "Save12.sav" the middle part is 10 - 4 - 4 = 2 characters, "12". `slot` is left alone when the
// result is false.
bool ParseFileName(const std::string& name, int32_t& slot)
{
    const std::string prefix = "Save", suffix = ".sav";
    // "Save.sav" has exactly the length of prefix and suffix, so it is refused here for want of a
    // number.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    try {
        size_t used = 0;
        // Throws when there is no number or it does not fit a long; `used` exposes trailing
        // characters, as in "3x", where 1 of 2 is used.
        const long value = std::stol(number, &used);
        // A long may have 64 bits, so the range is checked before the cast: 2147483648 is refused
        // and not wrapped.
        if (used != number.size() || value < INT32_MIN || value > INT32_MAX) return false;
        // Also catches what stol tolerates, such as the leading blank in "Save 3.sav", and
        // "Save-0.sav", whose value gives "Save0.sav".
        if (FileName(static_cast<int32_t>(value)) != name) return false; // no leading zeros or "+"
        slot = static_cast<int32_t>(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string IndexText(const hcXML& state)
{
    const std::string text = state.ToString();
    std::string out;
    // The extra sixteenth is only a guess at the added carriage returns; the string still grows if
    // there are more.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a carriage return is left as it is: "a\nb\r\n" becomes
        // "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

bool Write(const std::string& path, const hcXML& state, const gfx::Image* large, const gfx::Image* small,
           std::string* error)
{
    if (!state.HasCursor()) return Fail(error, "no state document");
    ZipWriter writer;
    writer.Add("index.xml", IndexText(state));
    // A null or empty picture is simply left out, but one that cannot be encoded fails the whole
    // save. That happens before Commit, so the path is still untouched.
    for (const auto& [entry, image] : {std::pair{"thumb_texture.png", large}, std::pair{"thumb.png", small}}) {
        if (image == nullptr || image->w <= 0 || image->h <= 0) continue;
        std::vector<uint8_t> png = gfx::EncodePng(*image);
        if (png.empty()) return Fail(error, std::string("cannot encode ") + entry);
        writer.Add(entry, std::move(png));
    }
    if (!writer.Commit(path)) return Fail(error, writer.GetError());
    return true;
}

// On false `content` may be partly filled. Without `pictures` its two images are not assigned and
// keep what they held.
bool Read(const std::string& path, Content& content, std::string* why, bool pictures)
{
    std::string reason;
    std::shared_ptr<ZipReader> reader = ZipReader::Open(path, 0, 0, &reason);
    if (reader == nullptr) return Fail(why, reason);
    uint64_t index = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!reader->Find("index.xml", index)) return Fail(why, "no index.xml");
    if (!reader->Read(index, ZipReader::kIndexCap, data, size, true)) return Fail(why, "index.xml unreadable or oversized");
    const bool parsed = content.state.Parse(std::string(reinterpret_cast<const char*>(data), size));
    // Freed before the result is looked at, so the failing path releases the buffer too. Parse was
    // given a string copy of it.
    DebugFree(data);
    if (!parsed || !content.state.HasCursor()) return Fail(why, "index.xml is not well-formed XML");
    if (!pictures) return true;
    content.large = ReadPicture(*reader, "thumb_texture.png");
    content.small = ReadPicture(*reader, "thumb.png");
    return true;
}

void ScanFolder(const std::string& folder, int32_t projectUid, const std::function<bool(int32_t)>& pageExists,
                std::map<int32_t, tesGameStateInfo>& slots, std::map<int32_t, gfx::Image>* pictures)
{
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Its own error code: a file whose type cannot be read is passed over without ending the
        // loop, which watches `ec`.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string path = file.string();
        int32_t slot = 0;
        if (!ParseFileName(name, slot)) {
            LogInfo(hcDebug::Get(), "Skipping %s: not a save file name", path.c_str());
            continue;
        }
        Content content;
        std::string why;
        if (!Read(path, content, &why, pictures != nullptr)) {
            LogWarning(hcDebug::Get(), "Skipping saved game %s: %s", path.c_str(), why.c_str());
            continue;
        }
        hcXML& state = content.state;
        // The first check that fails names the problem. "slot" must be present as well as equal,
        // because its default of 0 would otherwise match "Save0.sav". A missing "uid" reads as -1,
        // and an empty `pageExists` refuses every save.
        const char* problem = nullptr;
        if (state.GetTag() != "TessivoState") problem = "not a saved game";
        else if (!state.HasAttribute("slot") || state.GetInt("slot", 0) != slot) problem = "its slot differs from its name";
        else if (state.GetInt("uid", -1) != projectUid) problem = "it belongs to another project";
        else if (!pageExists || !pageExists(tesPageUID::ToReference(tesPageUID::Read(state, "page-uid")))) problem = "its page no longer exists";
        else if (state.CountChildren("Scene") == 0) problem = "it has no scene";
        if (problem != nullptr) {
            LogWarning(hcDebug::Get(), "Skipping saved game %s: %s", path.c_str(), problem);
            continue;
        }
        tesGameStateInfo info;
        info.slot = slot;
        info.projectUid = projectUid;
        info.fileName = path;
        // The title is optional. Leave puts the cursor back on the root, where "timestamp" is read
        // next.
        if (state.EnterChild("Title")) {
            info.title = state.GetText();
            state.Leave();
        }
        if (!info.timestamp.ParseFull(state.GetString("timestamp"))) {
            // When the file's time cannot be had either, the present time is used.
            struct stat status {};
            info.timestamp = tesTimestamp::FromTime(::stat(path.c_str(), &status) == 0 ? status.st_mtime : std::time(nullptr));
        }
        info.SetState(&state);
        slots[slot] = info;
        if (pictures != nullptr) {
            // A slot read again from a later folder keeps no picture of the file it replaced.
            if (content.large.w > 0) (*pictures)[slot] = std::move(content.large);
            else pictures->erase(slot);
        }
    }
}

} // namespace savegame
