#include "editor/panes/layers/ImportedAssets.h"

#include "packaging/AtomicXmlFile.h"
#include "platform/gfx/Image.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ReadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pictures larger than this are refused unread.
constexpr uint64_t kMaxPictureBytes = 256ull << 20;

std::string SystemError() { return std::strerror(errno); }

} // namespace

bool ImportedAssetsLibrary::Open(const std::string& path, std::string& error)
{
    m_path = path;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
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
    const auto size = gfx::ImageInfo(data, bytes.size());
    if (!size) return "the file is not a picture that can be decoded";
    if ((maxWidth != 0 && uint32_t(size->w) > maxWidth) || (maxHeight != 0 && uint32_t(size->h) > maxHeight))
        return "the picture (" + std::to_string(size->w) + " x " + std::to_string(size->h) +
               ") is larger than the largest texture the device can hold (" + std::to_string(maxWidth) + " x " +
               std::to_string(maxHeight) + ")";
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
    if (stat(to.c_str(), &target) == 0 && source.st_dev == target.st_dev && source.st_ino == target.st_ino)
        return true;
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "\"" + from + "\" cannot be read: " + SystemError();
        return false;
    }
    platform::os::AtomicFile out;
    bool ok = out.Begin(to, 0644);
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        ok = out.Write(buffer, size_t(got));
    }
    close(in);
    if (ok) ok = out.Commit();
    if (!ok) error = "\"" + from + "\" could not be copied to \"" + to + "\"";
    return ok;
}

std::string MakeUniqueAssetName(const std::string& base, const std::function<bool(const std::string&)>& taken)
{
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
        const std::string name = base + " #" + std::to_string(n);
        if (!taken(name)) return name;
    }
}
