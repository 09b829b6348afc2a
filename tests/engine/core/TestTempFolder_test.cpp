// Test programs keep what they write in a temporary folder of their own, which goes when the program ends.
#include <gtest/gtest.h>

#include <filesystem>

TEST(TestTempFolder, RunProductsGoToTheProgramsOwnFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    EXPECT_EQ(folder.filename().string().rfind("tessivo-test-", 0), 0u) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::path(::testing::TempDir()).lexically_normal(),
              (folder / "").lexically_normal());
}
