#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string RandomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof(kLetters) - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix) c = kLetters[pick(generator)];
    return suffix;
}

// The file a path finally names when it is a symbolic link (followed link by link, a relative link read from
// its own folder), so that the link itself stays and its file is replaced. False for a chain that loops or
// is too long, or a link that cannot be read.
bool FollowLinks(const std::string& path, std::string& resolved)
{
    resolved = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(resolved.c_str(), link, sizeof link - 1);
        if (length <= 0) return false;
        const std::string next(link, size_t(length));
        resolved = next.front() == '/' ? next : FolderOf(resolved) + "/" + next;
    }
    return false;
}

} // namespace

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Begin(const std::string& target, mode_t mode)
{
    Abort();
    m_failed = false;
    m_folderSynced = false;
    if (!FollowLinks(target, m_target)) return false;
    struct stat existing {};
    const bool replacing = ::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Like mkstemp, but with the caller's permission bits so the umask applies as for any new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = m_target + "." + RandomSuffix();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            if (replacing) KeepOwnerAndMode(existing.st_uid, existing.st_gid, existing.st_mode);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void AtomicFile::KeepOwnerAndMode(uid_t owner, gid_t group, mode_t mode)
{
    // The file that replaces another keeps its owner and group where this process may give them (a change
    // of owner clears set-id bits, so the mode follows it), and its permission bits exactly, whatever the umask.
    struct stat created {};
    if (::fstat(m_fd, &created) == 0 && (created.st_uid != owner || created.st_gid != group)) {
        if (::fchown(m_fd, owner, group) != 0 && ::fchown(m_fd, static_cast<uid_t>(-1), group) != 0) {
            // Neither may be given: the new file stays this process's.
        }
    }
    if (::fchmod(m_fd, mode & 07777) != 0) {
        // A file system without permission bits: the default stays.
    }
}

bool AtomicFile::SetPermissions(mode_t mode)
{
    return m_fd >= 0 && ::fchmod(m_fd, mode & 07777) == 0;
}

bool AtomicFile::Write(const void* bytes, size_t size)
{
    if (m_fd < 0 || m_failed) return false;
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            m_failed = true;
            return false;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool AtomicFile::CloseTemporary()
{
    if (m_fd < 0) return !m_temporary.empty();
    const int result = ::close(m_fd);
    m_fd = -1;
    if (result != 0) m_failed = true;
    return result == 0;
}

bool AtomicFile::Commit()
{
    if (m_temporary.empty() || m_failed) {
        Abort();
        return false;
    }
    if (m_fd < 0) {
        // Filled by another writer through its path: reopen it to flush it.
        m_fd = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            Abort();
            return false;
        }
    }
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Abort();
        return false;
    }
    m_temporary.clear();
    // The new content is in place once the rename succeeded; a folder that cannot be flushed afterwards only
    // makes the rename less certain to survive a power cut, and is not a failed write.
    m_folderSynced = SyncFolder(FolderOf(m_target));
    return true;
}

void AtomicFile::Abort()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

CopyResult CopyFileAtomically(const std::string& from, const std::string& to, mode_t mode, int* systemError)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (systemError != nullptr) *systemError = errno;
        return CopyResult::SourceUnreadable;
    }
    AtomicFile out;
    CopyResult result = out.Begin(to, mode) ? CopyResult::Copied : CopyResult::WriteFailed;
    char buffer[65536];
    while (result == CopyResult::Copied) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (systemError != nullptr) *systemError = errno;
            result = CopyResult::ReadFailed;
            break;
        }
        if (got == 0) break;
        if (!out.Write(buffer, size_t(got))) result = CopyResult::WriteFailed;
    }
    ::close(in);
    if (result == CopyResult::Copied && !out.Commit()) result = CopyResult::WriteFailed;
    return result;
}

} // namespace platform::os
