/*
 * Exercises the icon table of the editor through its singleton: which slots are filled, how names
 * lead to slots, what rejected data does and how a slot becomes a bitmap. Pixel comparisons take
 * one path, from a wxIcon through a wxBitmap to a wxImage, whose bytes and transparency can be
 * read. The fixture fetches the registry when a test begins and destroys it when the test ends, so
 * a slot emptied in one test is filled again in the next.
 */
#include "editor/app/IconRegistry.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <map>
#include <vector>

namespace {

// The icon is dereferenced at once, so callers pass only slots known to be filled.
wxImage PictureOf(const wxIcon* icon)
{
    wxBitmap bitmap;
    bitmap.CopyFromIcon(*icon);
    return bitmap.ConvertToImage();
}

struct IconRegistryTest : testing::Test
{
    // GoogleTest builds a new fixture for each test, so the next one calls Get() after this and
    // starts from a new registry.
    void TearDown() override { IconRegistry::DestroyInstance(); }
    IconRegistry* icons = IconRegistry::Get();
};

TEST_F(IconRegistryTest, SlotsHoldTheirPicturesAndTheEmptyOnesStayEmpty)
{
    int filled = 0;
    // The comparison yields a bool, which counts as 0 or 1 in the sum.
    for (int slot = 0; slot < IconRegistry::kSlotCount; ++slot) filled += icons->GetIcon(slot) != nullptr;
    EXPECT_EQ(filled, 122);
    for (int slot : {0, 64, 104, 107, 109, 111, 112}) EXPECT_EQ(icons->GetIcon(slot), nullptr) << slot;
    EXPECT_EQ(icons->GetIcon(62)->GetWidth(), 32);
    EXPECT_EQ(icons->GetIcon(30)->GetWidth(), 16);
    EXPECT_EQ(icons->GetIcon(30)->GetHeight(), 16);
}

TEST_F(IconRegistryTest, SlotsOutsideTheTableHaveNoIcon)
{
    // The lowest int is written as a difference because 2147483648 alone does not fit an int. Slot
    // 128 is in use ("Background"), so 129 is the first number past the end.
    for (int slot : {-1, -2147483647 - 1, 129, 100000}) EXPECT_EQ(icons->GetIcon(slot), nullptr) << slot;
}

TEST_F(IconRegistryTest, ActorShowsThePictureOfSlot83AndTheBlankCursorIsTransparent)
{
    const wxImage actor = PictureOf(icons->GetIcon(5)), other = PictureOf(icons->GetIcon(83));
    // The sizes must agree before memcmp, which reads as many bytes from both buffers as the first
    // picture has.
    ASSERT_EQ(actor.GetSize(), other.GetSize());
    EXPECT_EQ(memcmp(actor.GetData(), other.GetData(), size_t(actor.GetWidth()) * actor.GetHeight() * 3), 0);
    const wxImage blank = PictureOf(icons->GetIcon(IconRegistry::kBlankCursor));
    // An image with neither alpha nor mask has no transparent pixels at all, so this failure is
    // reported once instead of for each pixel.
    ASSERT_TRUE(blank.HasAlpha() || blank.HasMask());
    for (int y = 0; y < blank.GetHeight(); ++y)
        for (int x = 0; x < blank.GetWidth(); ++x) EXPECT_TRUE(blank.IsTransparent(x, y)) << x << "," << y;
}

// Every slot stands for something of its own, so no two slots show the same picture, except the actor slot,
// which shares the cast member's; and every picture but the hidden cursor has something to see.
TEST_F(IconRegistryTest, SlotsOfDifferentMeaningShowDifferentPictures)
{
    std::map<std::vector<unsigned char>, int> seen;
    for (int slot = 0; slot < IconRegistry::kSlotCount; ++slot) {
        if (slot == 5 || icons->GetIcon(slot) == nullptr) continue;
        const wxImage picture = PictureOf(icons->GetIcon(slot));
        std::vector<unsigned char> pixels;
        int inked = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) {
                const bool clear = picture.IsTransparent(x, y);
                inked += !clear;
                pixels.push_back(clear ? 0 : picture.GetRed(x, y));
                pixels.push_back(clear ? 0 : picture.GetGreen(x, y));
                pixels.push_back(clear ? 0 : picture.GetBlue(x, y));
                // The fourth byte keeps opaque black (0,0,0,1) apart from a transparent pixel
                // (0,0,0,0), whose hidden colour is ignored.
                pixels.push_back(clear ? 0 : 1);
            }
        if (slot != IconRegistry::kBlankCursor) {
            EXPECT_GT(inked, 16) << "slot " << slot << " shows next to nothing";
        }
        // emplace leaves an existing entry alone, so on a duplicate the iterator still names the
        // earlier slot for the message.
        const auto [it, added] = seen.emplace(pixels, slot);
        EXPECT_TRUE(added) << "slots " << it->second << " and " << slot << " show the same picture";
    }
}

TEST_F(IconRegistryTest, NamesMapToTheirSlots)
{
    EXPECT_EQ(icons->Find("say"), 27);
    EXPECT_EQ(icons->Find("playsnd"), 22);
    EXPECT_EQ(icons->Find("Audio"), 22);
    EXPECT_EQ(icons->Find("Background"), 128);
    EXPECT_EQ(icons->GetIconByName("setvar"), icons->GetIcon(115));
    // Find answers 0 for an unknown name, and slot 0 is empty, so the lookup by name ends in null.
    // "SAY" fails where "say" succeeds: letter case counts here.
    for (const char* name : {"Prefab", "", "SAY", "page"}) {
        EXPECT_EQ(icons->Find(name), 0) << name;
        EXPECT_EQ(icons->GetIconByName(name), nullptr) << name;
    }
}

TEST_F(IconRegistryTest, DataThatIsNoPictureEmptiesTheSlot)
{
    const unsigned char junk[] = {1, 2, 3, 4};
    // A failed SetIcon does not keep the old picture: slot 30 had a 16 x 16 icon before this call.
    EXPECT_FALSE(icons->SetIcon(30, junk, sizeof junk));
    EXPECT_EQ(icons->GetIcon(30), nullptr);
    EXPECT_FALSE(icons->SetIcon(-4, junk, sizeof junk));
}

// Tools and menu items take a slot's picture as a bitmap: the icon's own, or a transparent 16 x 16 one for
// an empty slot (a tool needs a picture).
TEST_F(IconRegistryTest, BitmapsShowTheSlotsPictureAndAnEmptySlotAsTransparent)
{
    const wxImage shown = IconBitmap(30).ConvertToImage(), icon = PictureOf(icons->GetIcon(30));
    ASSERT_EQ(shown.GetSize(), icon.GetSize());
    EXPECT_EQ(memcmp(shown.GetData(), icon.GetData(), size_t(icon.GetWidth()) * icon.GetHeight() * 3), 0);
    EXPECT_EQ(IconBitmap(62).GetWidth(), 32);
    // Two empty slots and two numbers outside the table get the same blank bitmap.
    for (int slot : {0, 64, 129, -1}) {
        const wxBitmap bitmap = IconBitmap(slot);
        ASSERT_TRUE(bitmap.IsOk()) << slot;
        const wxImage blank = bitmap.ConvertToImage();
        ASSERT_EQ(blank.GetSize(), wxSize(16, 16)) << slot;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_TRUE(blank.IsTransparent(x, y)) << slot << ": " << x << "," << y;
    }
}

} // namespace
