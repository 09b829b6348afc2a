/*
 * Each test makes a fresh stat call and keeps nothing, so an answer can be outdated once the path
 * changes.
 */
#include "platform/os/PathKinds.h"

#include <sys/stat.h>

namespace platform::os {

bool IsFile(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform::os
