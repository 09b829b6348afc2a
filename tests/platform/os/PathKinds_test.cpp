/*
 * Checks that IsFile and IsFolder judge a path by what it finally leads to, using a file, a folder
 * and a link to each, and that both answer false when it leads nowhere.
 */
#include "platform/os/PathKinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(PathKinds, FilesAndFoldersAreToldApartThroughLinks)
{
    const std::string folder = testing::TempDir() + "path-kinds";
    // A leftover tree would make the link calls below throw, as the names would exist.
    fs::remove_all(folder);
    fs::create_directories(folder + "/sub");
    std::ofstream(folder + "/file.txt") << "x";
    fs::create_directory_symlink(folder + "/sub", folder + "/to-sub");
    fs::create_symlink(folder + "/file.txt", folder + "/to-file");
    // The target is never made: the link itself exists but leads to nothing.
    fs::create_symlink(folder + "/gone", folder + "/to-nothing");
    struct Case
    {
        std::string path;
        bool file, folder;
    };
    const Case cases[] = {
        {folder + "/file.txt", true, false}, {folder + "/sub", false, true},     {folder + "/to-file", true, false},
        {folder + "/to-sub", false, true},   {folder + "/to-nothing", false, false}, {folder + "/missing", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::os::IsFile(c.path), c.file) << c.path;
        EXPECT_EQ(platform::os::IsFolder(c.path), c.folder) << c.path;
    }
    fs::remove_all(folder);
}
