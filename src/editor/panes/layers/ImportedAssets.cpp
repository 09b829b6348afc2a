/*
 * Guards the step from a picture file to a texture entry. Open loads the library or starts an
 * empty one and remembers the path; HasTexture and AppendTexture then work on the document in
 * memory, and the library file changes only when Save writes it. CheckImportPicture and
 * CopyFileSafely handle the picture itself and report failures as text, and MakeUniqueAssetName
 * finds a free name through the caller's test.
 */
#include "editor/panes/layers/ImportedAssets.h"

#include "packaging/AtomicXmlFile.h"
#include "platform/gfx/Image.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Pictures larger than this are refused unread.
constexpr uint64_t kMaxPictureBytes = 256ull << 20;

// Reads errno, so it belongs right after the failing call.
std::string SystemError() { return std::strerror(errno); }

} // namespace

bool ImportedAssetsLibrary::Open(const std::string& path, std::string& error)
{
    m_path = path;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Only a missing file may start an empty library; another failure, such as denied access,
        // could hide a library that exists.
        if (errno != ENOENT) {
            error = "\"" + path + "\" cannot be read: " + SystemError();
            return false;
        }
        m_xml.Reset("Resources");
        return true;
    }
    if (!m_xml.Load(path)) {
        error = "\"" + path + "\" cannot be read as a library; it is left unchanged";
        return false;
    }
    if (m_xml.GetTag() != "Resources") {
        error = "\"" + path + "\" is not an asset library (its root is \"" + m_xml.GetTag() + "\"); it is left unchanged";
        return false;
    }
    return true;
}

bool ImportedAssetsLibrary::HasTexture(const std::string& name) const
{
    // Entering a child moves the document's cursor, so the search runs on a copy and m_xml keeps
    // its position.
    hcXML copy(m_xml);
    return copy.EnterChildByName("Texture", name);
}

bool ImportedAssetsLibrary::AppendTexture(const hcXML& texture)
{
    return m_xml.AppendCopy(texture, false);
}

bool ImportedAssetsLibrary::Save(std::string& error) const
{
    if (SaveXmlAtomically(m_xml, m_path)) return true;
    error = "\"" + m_path + "\" could not be written";
    return false;
}

std::string CheckImportPicture(const std::string& path, uint32_t maxWidth, uint32_t maxHeight)
{
    std::string bytes;
    switch (platform::os::ReadWholeFile(path, kMaxPictureBytes, bytes)) {
    case platform::os::ReadStatus::Ok: break;
    case platform::os::ReadStatus::TooLarge: return "the file is larger than 256 MiB";
    default: return "the file cannot be read";
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The dimensions are read first, so an oversized picture is turned away before the full
    // decode.
    const auto size = gfx::ImageInfo(data, bytes.size());
    if (!size) return "the file is not a picture that can be decoded";
    if ((maxWidth != 0 && uint32_t(size->w) > maxWidth) || (maxHeight != 0 && uint32_t(size->h) > maxHeight))
        return "the picture (" + std::to_string(size->w) + " x " + std::to_string(size->h) +
               ") is larger than the largest texture the device can hold (" + std::to_string(maxWidth) + " x " +
               std::to_string(maxHeight) + ")";
    // Readable dimensions do not prove intact pixel data, so a full decode is tried and its result
    // dropped.
    if (!gfx::DecodeImage(data, bytes.size())) return "the file is not a picture that can be decoded";
    return {};
}

bool CopyFileSafely(const std::string& from, const std::string& to, std::string& error)
{
    struct stat source {}, target {};
    if (stat(from.c_str(), &source) != 0) {
        error = "\"" + from + "\" cannot be read: " + SystemError();
        return false;
    }
    // A target that cannot be examined skips this test and goes on to the copy.
    if (stat(to.c_str(), &target) == 0 && source.st_dev == target.st_dev && source.st_ino == target.st_ino)
        return true;
    int reason = 0;
    const platform::os::CopyResult result = platform::os::CopyFileAtomically(from, to, 0644, &reason);
    if (result == platform::os::CopyResult::Copied) return true;
    if (result == platform::os::CopyResult::SourceUnreadable)
        error = "\"" + from + "\" cannot be read: " + std::strerror(reason);
    else
        error = "\"" + from + "\" could not be copied to \"" + to + "\"";
    return false;
}

std::string MakeUniqueAssetName(const std::string& base, const std::function<bool(const std::string&)>& taken)
{
    // With "Sky" and "Sky #2" taken, the result is "Sky #3"; the loop ends only when `taken`
    // returns false.
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
        const std::string name = base + " #" + std::to_string(n);
        if (!taken(name)) return name;
    }
}
