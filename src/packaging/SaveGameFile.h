#pragma once
// The save file of one slot, "Save<slot>.sav" in the "Save" folder: a zip holding "index.xml" (the state
// document printed from its root without declaration or byte-order mark, tab-indented, CR LF line ends) and
// the thumbnails "thumb_texture.png" (256 x 256) and "thumb.png" (80 x 60) as 8-bit PNG, each left out when
// it was not made. Files are replaced atomically, so a crash mid-save leaves the previous save whole.
#include "engine/core/hcXML.h"
#include "platform/gfx/Image.h"
#include "story/model/tesGameStateInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace savegame {

constexpr int kLargeThumbnail = 256;
constexpr int kSmallThumbnailWidth = 80;
constexpr int kSmallThumbnailHeight = 60;
// The largest thumbnail entry a reader accepts.
constexpr uint64_t kThumbnailCap = 16ull << 20;

// "Save3.sav", "Save-3.sav".
std::string FileName(int32_t slot);
// True only for a name FileName gives ("Save03.sav" and "Save3.sav.tmp" are not).
bool ParseFileName(const std::string& name, int32_t& slot);
// The state document as "index.xml" holds it.
std::string IndexText(const hcXML& state);

// Writes the file; false with the reason in `error` when any step fails (the previous file then stays).
bool Write(const std::string& path, const hcXML& state, const gfx::Image* large, const gfx::Image* small,
           std::string* error = nullptr);

struct Content
{
    hcXML state;
    gfx::Image large; // empty when absent or not a picture
    gfx::Image small;
};
// Reads a save file; a damaged thumbnail only leaves its picture empty. False, with the reason, when the
// archive or its index cannot be read. Without `pictures` the thumbnails are not decoded.
bool Read(const std::string& path, Content& content, std::string* why = nullptr, bool pictures = true);

// Reads every save of a folder that belongs to the project into slot records, logging a line for each file
// it skips: names other than FileName's, a root other than "TessivoState", a "slot" that differs from the
// name, another project's "uid", a "page-uid" that `pageExists` does not know, no "Scene", or an archive
// that cannot be read. A bad "timestamp" takes the file's modification time. A slot already in `slots`
// is replaced. `pictures` receives the large thumbnail of each slot that has one.
void ScanFolder(const std::string& folder, int32_t projectUid, const std::function<bool(int32_t)>& pageExists,
                std::map<int32_t, tesGameStateInfo>& slots, std::map<int32_t, gfx::Image>* pictures = nullptr);

} // namespace savegame
