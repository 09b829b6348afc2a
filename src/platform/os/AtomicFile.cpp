#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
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

} // namespace

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Begin(const std::string& target, mode_t mode)
{
    Abort();
    m_target = target;
    m_failed = false;
    // Like mkstemp, but with the caller's permission bits so the umask applies as for any new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = target + "." + RandomSuffix();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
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
    return SyncFolder(FolderOf(m_target));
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
