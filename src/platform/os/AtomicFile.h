#pragma once
// Replaces a file so that a crash, a kill or a full disk leaves either the old file or the new one, never a
// mixture: the content goes to a temporary file beside the target, every write is checked, the temporary is
// flushed to disk, renamed over the target, and the folder is flushed so the rename itself survives.
// A target that is a symbolic link stays one: the file it leads to is replaced. A replaced file keeps its
// permission bits, and its owner and group where the process may give them.
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform::os {

class AtomicFile
{
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();

    // Creates the temporary file "<target>.XXXXXX" in the folder of the file the target names (through any
    // symbolic links). A new file gets the given permission bits (the process umask applies); one that
    // replaces an existing file gets that file's bits, owner and group. False when it cannot be created or
    // the target's links loop.
    bool Begin(const std::string& target, mode_t mode = 0666);
    // Gives the file these permission bits exactly, in place of the new or the kept ones.
    bool SetPermissions(mode_t mode);
    // Appends bytes to the temporary file; false on any short or failed write.
    bool Write(const void* bytes, size_t size);
    // Closes the descriptor so another writer may fill the temporary file by its path.
    bool CloseTemporary();
    // Flushes the temporary file, renames it over the target and flushes the folder. On failure the
    // temporary file is removed and the target is left as it was. True once the rename succeeded, even when
    // the folder could not be flushed afterwards (FolderSynced says so).
    bool Commit();
    bool FolderSynced() const { return m_folderSynced; }
    // Removes the temporary file; the target is untouched.
    void Abort();

    const std::string& GetTemporaryPath() const { return m_temporary; }
    // The file replaced: the target with its symbolic links followed.
    const std::string& GetTarget() const { return m_target; }

private:
    void KeepOwnerAndMode(uid_t owner, gid_t group, mode_t mode);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    bool m_folderSynced = false;
};

// Flushes a folder's entry list to disk (after a rename or an unlink inside it).
bool SyncFolder(const std::string& folder);

enum class CopyResult { Copied, SourceUnreadable, ReadFailed, WriteFailed };
// Copies a file through an AtomicFile, so the target is either as it was or the complete copy; a new target
// gets `mode`. When the source cannot be opened or read, `systemError` (when given) receives errno.
CopyResult CopyFileAtomically(const std::string& from, const std::string& to, mode_t mode = 0666,
                              int* systemError = nullptr);

} // namespace platform::os
