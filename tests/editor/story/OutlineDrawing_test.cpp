// The outline's rows drawn for real (into an off-screen bitmap): the ready pictures it keeps between paints
// must follow every change of what a row shows (thumbnail, name, state, width).
#include "editor/app/ThumbnailManager.h"
#include "editor/panes/story/StoryListBox.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The list with its row drawing reachable, drawing one row at 0, 0 of a bitmap as a paint would.
class DrawnList : public wxStoryListBox
{
public:
    using wxStoryListBox::wxStoryListBox;
    wxImage DrawRow(int row, int width) const
    {
        const wxRect rect(0, 0, width, OnMeasureItem(static_cast<size_t>(row)));
        wxBitmap bitmap(rect.width, rect.height, 24);
        {
            wxMemoryDC dc(bitmap);
            OnDrawBackground(dc, rect, static_cast<size_t>(row));
            OnDrawItem(dc, rect, static_cast<size_t>(row));
        }
        return bitmap.ConvertToImage();
    }
    // The list's view as a paint of all of it shows it now.
    wxImage Paint()
    {
        const wxSize client = GetClientSize();
        wxBitmap bitmap(client.x, client.y, 24);
        {
            wxMemoryDC dc(bitmap);
            PaintView(dc, wxRect(client));
        }
        return bitmap.ConvertToImage();
    }
};

void SetPicture(uint32_t uid, uint8_t r, uint8_t g, uint8_t b)
{
    auto picture = std::make_unique<ThumbnailPicture>();
    for (uint32_t i = 0; i < ThumbnailPicture::kBytes; i += 3) {
        picture->rgb[i] = r;
        picture->rgb[i + 1] = g;
        picture->rgb[i + 2] = b;
    }
    ThumbnailManager::Get()->SetThumbnail(static_cast<int32_t>(uid), std::move(picture));
}

wxColour At(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

// The pixels of a rectangle of the row (the name's place) are the same in both images.
bool SameArea(const wxImage& a, const wxImage& b, const wxRect& area)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (At(a, x, y) != At(b, x, y)) return false;
    return true;
}

struct OutlineDrawing : ::testing::Test
{
    tesStoryManager story;
    tesChapter* chapter = nullptr;
    tesPage* page = nullptr;
    wxFrame* frame = nullptr;
    DrawnList* list = nullptr;

    void SetUp() override
    {
        chapter = story.AddChapter("Harbour");
        page = new tesPage();
        page->SetName("Pier");
        page->AssignUID();
        chapter->AddPage(page, false);
        page->AddThread(new tesThread(page));
        SetPicture(page->GetUID(), 0, 0, 255);
        frame = new wxFrame(nullptr, wxID_ANY, "outline", wxPoint(0, 0), wxSize(320, 400));
        list = new DrawnList(frame, 1);
        list->AddChapter(chapter);
        list->Update();
    }
    void TearDown() override
    {
        frame->Destroy();
        ThumbnailManager::Get()->Clear();
    }
};

TEST_F(OutlineDrawing, RowPicturesFollowThumbnailNameStateAndWidth)
{
    const int row = list->FindPage(page);
    ASSERT_EQ(row, 1);
    const wxRect nameArea(75, 2, 120, 16);

    const wxImage plain = list->DrawRow(row, 300);
    EXPECT_EQ(At(plain, 30, 30), wxColour(0, 0, 255)); // the thumbnail
    EXPECT_EQ(At(plain, 5, 30), *wxBLACK);              // its frame
    EXPECT_EQ(At(plain, 250, 30), *wxWHITE);            // the card's inside

    // A new picture for the page, once the list is told pictures changed.
    SetPicture(page->GetUID(), 0, 255, 0);
    list->ForgetThumbnails();
    EXPECT_EQ(At(list->DrawRow(row, 300), 30, 30), wxColour(0, 255, 0));

    // The name is drawn anew when it changes, and the old picture comes back with the old name.
    page->SetName("A much longer name");
    const wxImage renamed = list->DrawRow(row, 300);
    EXPECT_FALSE(SameArea(plain, renamed, nameArea));
    page->SetName("Pier");
    SetPicture(page->GetUID(), 0, 0, 255);
    list->ForgetThumbnails();
    EXPECT_TRUE(SameArea(plain, list->DrawRow(row, 300), wxRect(0, 0, 300, 56)));

    // Selected: a grey gradient under the card and a bold name; playing: a green one.
    list->SelectRow(row);
    const wxImage selected = list->DrawRow(row, 300);
    EXPECT_LT(At(selected, 250, 50).Red(), 240);
    EXPECT_FALSE(SameArea(plain, selected, nameArea));
    list->SetPlayingRow(row);
    const wxColour playing = At(list->DrawRow(row, 300), 250, 50);
    EXPECT_GT(playing.Green(), playing.Red());
    list->SetPlayingRow(-1);
    list->SelectRow(-1);
    EXPECT_TRUE(SameArea(plain, list->DrawRow(row, 300), wxRect(0, 0, 300, 56)));

    // Another width: the card's grey border moves to the new right edge.
    const wxImage narrow = list->DrawRow(row, 200);
    EXPECT_NE(At(narrow, 199, 30), *wxWHITE);
    EXPECT_EQ(At(list->DrawRow(row, 300), 199, 30), *wxWHITE);

    // The thread row below shows the name of the thread it finds through its page, or none once it is gone.
    tesThread* thread = page->GetThreads().front();
    thread->SetName("Side");
    const wxImage named = list->DrawRow(row + 1, 300);
    page->RemoveThread(thread, true);
    EXPECT_FALSE(SameArea(named, list->DrawRow(row + 1, 300), wxRect(48, 0, 80, 24)));
}

// The list keeps the picture of its view between paints: after scrolls either way (by a few rows, past a whole
// view), a refreshed rename and new thumbnails, a paint shows what a new list showing the same rows shows.
TEST_F(OutlineDrawing, KeptViewFollowsScrollsAndRefreshes)
{
    for (int i = 0; i < 3; ++i) story.AddChapter("Chapter " + std::to_string(i + 2));
    std::vector<tesPage*> pages;
    for (tesChapter* each : story.GetChapters())
        for (int p = 0; p < 6; ++p) {
            auto* added = new tesPage();
            added->SetName("Page " + std::to_string(pages.size()));
            added->AssignUID();
            each->AddPage(added, false);
            SetPicture(added->GetUID(), static_cast<uint8_t>(40 * p), static_cast<uint8_t>(200 - 30 * p), 90);
            pages.push_back(added);
        }
    const wxSize size(300, 330);
    list->SetChapters(story.GetChapters());
    list->SetSize(size);
    ASSERT_GT(list->GetRowCount(), 20u);

    auto fresh = [&](size_t first) {
        auto* other = new DrawnList(frame, 2);
        other->SetChapters(story.GetChapters());
        other->SetSize(size);
        other->ScrollToRow(first);
        const wxImage image = other->Paint();
        other->Destroy();
        return image;
    };
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
    };
    list->Paint();
    for (size_t first : {3, 4, 9, 7, 2, 0, 20, 1, 12}) {
        list->ScrollToRow(first);
        EXPECT_TRUE(same(list->Paint(), fresh(first))) << "first row " << first;
    }
    // A page renamed and its row refreshed, then scrolled a little.
    const int row = list->FindPage(pages[14]);
    list->ScrollToRow(static_cast<size_t>(row) - 1);
    list->Paint();
    pages[14]->SetName("Renamed");
    list->RefreshRow(static_cast<size_t>(row));
    list->ScrollToRow(static_cast<size_t>(row) - 2);
    EXPECT_TRUE(same(list->Paint(), fresh(static_cast<size_t>(row) - 2)));
    // New pictures for every page, as the outline pane hears of them.
    for (tesPage* each : pages) SetPicture(each->GetUID(), 250, 250, 0);
    list->ForgetThumbnails();
    list->RefreshAll();
    EXPECT_TRUE(same(list->Paint(), fresh(static_cast<size_t>(row) - 2)));
}

} // namespace
