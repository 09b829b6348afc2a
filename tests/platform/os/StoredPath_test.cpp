/*
 * Checks how a stored path, written with backslashes or slashes, becomes a relative path that
 * stays inside its root, and how it is then found on disk. NormaliseStoredPath works on the text
 * alone, while ResolveStoredPath also needs real files and returns an empty string when it finds
 * no single match. The extension helpers are tested on text only.
 */
#include "platform/os/StoredPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StoredPath, NormalisesAndRefusesEscapes)
{
    struct Case
    {
        const char* stored;
        bool ok;
        const char* relative;
    };
    const Case cases[] = {
        {"Assets\\Textures\\x.png", true, "Assets/Textures/x.png"},
        {"Assets/./a/../b.png", true, "Assets/b.png"},
        {"..\\secret", false, ""},
        {"Assets\\..\\..\\secret", false, ""},
        {"C:\\Windows\\x", false, ""},
        {"\\\\server\\share\\x", false, ""},
        {"/etc/passwd", false, ""},
        {"", false, ""},
    };
    // In \"Assets/./a/../b.png\" the \"..\" takes back only \"a\". In \"Assets\\..\\..\\secret\"
    // the first one uses up \"Assets\" and the second would climb above the root.
    for (const Case& c : cases) {
        std::string relative;
        EXPECT_EQ(platform::os::NormaliseStoredPath(c.stored, relative), c.ok) << c.stored;
        if (c.ok) {
            EXPECT_EQ(relative, c.relative);
        }
    }
}

TEST(StoredPath, RefusesControlCharacters)
{
    using namespace std::string_literals;
    // A NUL inside a segment would let ".." pass as a name while the C library stops at the NUL.
    const std::string cases[] = {"..\0"s, "Assets\\..\0\\x.png"s, "a\0b.png"s, "Assets\\x\n.png",
                                 "Assets\\\tx.png", "Assets\\x\x7f.png", "Assets\\x\x1b.png"};
    // The s suffix keeps what follows a NUL, so \"..\\0\"s has three characters; a plain literal
    // would end at two.
    for (const std::string& stored : cases) {
        std::string relative;
        EXPECT_FALSE(platform::os::NormaliseStoredPath(stored, relative)) << stored.size();
        EXPECT_EQ(platform::os::ResolveStoredPath(".", stored), "");
    }
    // Text beyond ASCII stays allowed.
    std::string relative;
    // These bytes lie above 0x7f and are negative where char is signed, so a plain test for values
    // below 0x20 would refuse them.
    EXPECT_TRUE(platform::os::NormaliseStoredPath("Assets\\\xc3\xa9t\xc3\xa9.png", relative));
    EXPECT_EQ(relative, "Assets/\xc3\xa9t\xc3\xa9.png");
}

TEST(StoredPath, ResolvesExactThenUniqueCaseInsensitiveMatch)
{
    const fs::path root = fs::path(::testing::TempDir()) / "tessivo_stored_path";
    fs::remove_all(root);
    fs::create_directories(root / "Assets" / "Textures");
    fs::create_directories(root / "Assets" / "Audio");
    std::ofstream(root / "Assets" / "Textures" / "Hero.png") << "x";
    // These stay two files only on a file system that tells case apart, which the ambiguity check
    // below relies on.
    std::ofstream(root / "Assets" / "Audio" / "a.ogg") << "x";
    std::ofstream(root / "Assets" / "Audio" / "A.OGG") << "x";

    // Starts as the opposite of what is expected, so the call itself must clear it.
    bool folded = true;
    EXPECT_EQ(platform::os::ResolveStoredPath(root.string(), "Assets\\Textures\\Hero.png", &folded),
              (root / "Assets/Textures/Hero.png").string());
    EXPECT_FALSE(folded);
    EXPECT_EQ(platform::os::ResolveStoredPath(root.string(), "assets\\TEXTURES\\hero.PNG", &folded),
              (root / "Assets/Textures/Hero.png").string());
    EXPECT_TRUE(folded);
    // Two names differ only by case: ambiguous, so nothing is taken.
    EXPECT_EQ(platform::os::ResolveStoredPath(root.string(), "Assets\\Audio\\a.Ogg"), "");
    EXPECT_EQ(platform::os::ResolveStoredPath(root.string(), "Assets\\..\\..\\x"), "");
    EXPECT_EQ(platform::os::ResolveStoredPath(root.string(), "Assets\\Missing.png"), "");
}

TEST(StoredPath, FileExtensionsOfTheLastSegment)
{
    EXPECT_EQ(platform::os::FileExtension("Assets\\Audio\\Theme.OGG"), "OGG");
    EXPECT_EQ(platform::os::LowerFileExtension("Assets\\Audio\\Theme.OGG"), "ogg");
    // The dot belongs to a folder, so the last segment has no extension.
    EXPECT_EQ(platform::os::FileExtension("Assets.d\\Theme"), "");
    EXPECT_EQ(platform::os::FileExtension("a/b.c/noext"), "");
    EXPECT_EQ(platform::os::FileExtension("sound.raw"), "raw");
    EXPECT_EQ(platform::os::FileExtension(""), "");
}
