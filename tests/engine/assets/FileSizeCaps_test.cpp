// Files read whole are refused, unread and with a log line, when they are larger than anything of their kind
// can be: markup documents, texture pictures and script files. The oversized files are sparse, so the test
// costs no disk space.
#include "AssetLibraryFixture.h"

#include "engine/assets/hcScript.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "platform/os/ReadFile.h"

#include <filesystem>
#include <fstream>

using assettest::LibraryTest;
using assettest::Parse;

namespace {

// The stream is a temporary, closed at the end of its statement, so the start text is on disk
// before resize_file sets the length. A start longer than the requested size would be cut.
std::filesystem::path Sparse(const std::filesystem::path& path, uintmax_t bytes, const std::string& start)
{
    std::ofstream(path, std::ios::binary) << start;
    std::filesystem::resize_file(path, bytes);
    return path;
}

} // namespace

TEST_F(LibraryTest, OversizedFilesAreRefusedUnreadWithALogLine)
{
    const std::filesystem::path assets = root / "Assets";
    // One byte over the limit: 256 * 1048576 + 1 = 268435457. The ull suffix does the arithmetic
    // in 64 bits.
    const auto xmlFile = Sparse(assets / "Huge.tml", (256ull << 20) + 1, "<Resources>");
    hcXML xml;
    EXPECT_FALSE(xml.Load(xmlFile.string()));
    EXPECT_TRUE(Logged("XML file " + xmlFile.string() + " is larger than 256 MiB: not loaded"));

    Sparse(assets / "Textures" / "huge.tga", (1ull << 30) + (1ull << 20) + 1, "");
    hcXML textureMarkup = Parse("<Texture name='huge' source='Assets\\Textures\\huge.tga'/>");
    hcTexture texture;
    EXPECT_FALSE(texture.Load(&textureMarkup));
    EXPECT_EQ(texture.GetHardwareTexture(), nullptr);
    EXPECT_TRUE(Logged("the file is larger than 1024 MiB: not loaded"));

    // The file begins with a valid script, so the refusal comes from its size and not from its
    // text.
    const auto scriptFile = Sparse(assets / "huge.as", (64ull << 20) + 1, "void main() {}");
    hcXML scriptMarkup = Parse("<Script name='huge' source='Assets\\huge.as'/>");
    hcScript script;
    EXPECT_FALSE(script.Load(&scriptMarkup));
    EXPECT_TRUE(Logged("Script file " + scriptFile.string() + " is larger than 64 MiB: not loaded"));
}

// The cap is inclusive: ten bytes pass a cap of 10 and fail a cap of 9.
TEST(ReadWholeFile, ReadsUpToTheCapAndRefusesBeyondIt)
{
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "tessivo_read_whole_file.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    std::string bytes;
    EXPECT_EQ(platform::os::ReadWholeFile(path.string(), 10, bytes), platform::os::ReadStatus::Ok);
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_EQ(platform::os::ReadWholeFile(path.string(), 9, bytes), platform::os::ReadStatus::TooLarge);
    // The buffer still held the ten digits of the read before, so this shows that a refusal
    // empties it.
    EXPECT_EQ(bytes, "");
    std::filesystem::remove(path);
    // With the file gone the status is Unreadable, which callers can tell from TooLarge.
    EXPECT_EQ(platform::os::ReadWholeFile(path.string(), 10, bytes), platform::os::ReadStatus::Unreadable);
}
