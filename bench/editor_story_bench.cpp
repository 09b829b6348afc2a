// The story outline and the story clipboard.
// - OutlineBuild (filling the outline list of 500 pages in 50 chapters, rebuilding its rows and painting the
//   first screen of them) against ReadStory (the story manager reading the same story): ratio OutlineBuild /
//   ReadStory.
// - OutlineScroll (scrolling the outline of 500 pages with pictures from top to bottom, a painted screen per
//   step) against BlitScroll (a plain window that draws the same pictures at the same places): ratio
//   OutlineScroll / BlitScroll.
// - PastePage (reading a copied page of 200 objects from clipboard text, adding it to a chapter and counting its
//   asset uses) against LoadPage (parsing the same markup and loading a page from it): ratio PastePage / LoadPage.
// Run under a virtual display (xvfb-run).
#include "EditorBench.h"

#include "editor/app/ThumbnailManager.h"
#include "editor/panes/story/StoryListBox.h"
#include "engine/core/hcXML.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <memory>
#include <string>

namespace {

constexpr int kChapters = 50;
constexpr int kPagesPerChapter = 10;

std::string StoryText()
{
    std::string story = "<Story>";
    int uid = 10;
    for (int c = 0; c < kChapters; ++c) {
        story += "<Chapter name=\"Chapter " + std::to_string(c + 1) + "\">";
        for (int p = 0; p < kPagesPerChapter; ++p, ++uid)
            story += "<Page name=\"Page " + std::to_string(p + 1) + "\" uid=\"" + std::to_string(uid) +
                     "\"><Scene><Layer name=\"Scene layer\" uid=\"" + std::to_string(100000 + uid) + "\"/></Scene>"
                     "<Thread name=\"Side\" uid=\"" + std::to_string(200000 + uid) + "\"/></Page>";
        story += "</Chapter>";
    }
    return story + "</Story>";
}

std::string PageText()
{
    std::string objects;
    for (int i = 0; i < 200; ++i)
        objects += "<Image name=\"o" + std::to_string(i) + "\" texture=\"t" + std::to_string(i % 20) + "\" position=\"" +
                   std::to_string((i * 37) % 780) + "," + std::to_string((i * 53) % 580) + "\" size=\"20,20\" uid=\"" +
                   std::to_string(100 + i) + "\"/>";
    return "<Tessivo><Page name=\"Big\" uid=\"10\"><Scene><Layer name=\"L\" uid=\"11\">" + objects +
           "</Layer></Scene><Thread name=\"T\" uid=\"7\"/></Page></Tessivo>";
}

// A story read from the generated text, each page with a picture.
struct Story
{
    tesStoryManager manager;
    Story()
    {
        hcXML xml;
        xml.Parse(StoryText());
        manager.Read(&xml);
        auto picture = std::make_unique<ThumbnailPicture>();
        for (uint32_t i = 0; i < ThumbnailPicture::kBytes; ++i) picture->rgb[i] = static_cast<uint8_t>(i * 7);
        std::vector<tesPage*> pages;
        manager.CollectPages(pages);
        for (tesPage* page : pages)
            ThumbnailManager::Get()->SetThumbnail(static_cast<int32_t>(page->GetUID()),
                                                  std::make_unique<ThumbnailPicture>(*picture));
    }
};

// A shown frame around a window.
struct Shown
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 900));
    ~Shown() { frame->Destroy(); wxTheApp->ProcessIdle(); }
    void Show()
    {
        frame->Show();
        frame->Layout();
        wxTheApp->Yield(true);
    }
};

void ReadStory(benchmark::State& state)
{
    const std::string text = StoryText();
    tesStoryManager story;
    for (auto _ : state) {
        hcXML xml;
        xml.Parse(text);
        story.Read(&xml);
        benchmark::DoNotOptimize(story.GetChapterCount());
    }
}

void OutlineBuild(benchmark::State& state)
{
    Story story;
    Shown shown;
    auto* list = new wxStoryListBox(shown.frame, 1);
    shown.Show();
    for (auto _ : state) {
        list->Reset();
        for (tesChapter* chapter : story.manager.GetChapters()) list->AddChapter(chapter);
        list->Update();
        list->wxWindow::Update(); // paints the first screen now
    }
    if (list->GetRowCount() != size_t(kChapters * (1 + 2 * kPagesPerChapter))) state.SkipWithError("rows missing");
}

// A window that draws the pictures of the rows in view, as the outline places them.
class BlitWindow : public wxWindow
{
public:
    BlitWindow(wxWindow* parent, const wxBitmap& bitmap, int rows) : wxWindow(parent, wxID_ANY), m_bitmap(bitmap), m_rows(rows)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            const int height = GetClientSize().y;
            for (int row = m_first; row < m_rows && (row - m_first) * 56 < height; ++row)
                dc.DrawBitmap(m_bitmap, 6, (row - m_first) * 56 + 4, true);
        });
    }
    void ScrollTo(int row)
    {
        m_first = row;
        Refresh();
        Update();
    }

private:
    wxBitmap m_bitmap;
    int m_rows;
    int m_first = 0;
};

void BlitScroll(benchmark::State& state)
{
    wxImage image(ThumbnailPicture::kWidth, ThumbnailPicture::kHeight);
    image.InitAlpha();
    const int rows = kChapters * kPagesPerChapter;
    Shown shown;
    auto* window = new BlitWindow(shown.frame, wxBitmap(image), rows);
    shown.Show();
    for (auto _ : state)
        for (int row = 0; row < rows; row += 4) window->ScrollTo(row);
}

void OutlineScroll(benchmark::State& state)
{
    Story story;
    for (tesChapter* chapter : story.manager.GetChapters())
        for (tesPage* page : chapter->GetPages())
            while (!page->GetThreads().empty()) page->RemoveThread(page->GetThreads().back(), true);
    Shown shown;
    auto* list = new wxStoryListBox(shown.frame, 1);
    for (tesChapter* chapter : story.manager.GetChapters()) list->AddChapter(chapter);
    list->Update();
    shown.Show();
    const int rows = static_cast<int>(list->GetRowCount());
    for (auto _ : state)
        for (int row = 0; row < rows; row += 4) {
            list->ScrollToRow(static_cast<size_t>(row));
            list->wxWindow::Update();
        }
}

void LoadPage(benchmark::State& state)
{
    const std::string text = PageText();
    for (auto _ : state) {
        hcXML xml;
        xml.ParseBody("Clipboard", text);
        xml.EnterChild("Tessivo");
        xml.EnterChild("Page");
        tesPage page;
        page.Load(&xml);
        benchmark::DoNotOptimize(page.GetScene());
    }
}

void PastePage(benchmark::State& state)
{
    const std::string text = PageText();
    tesStoryManager story;
    tesChapter* chapter = story.AddChapter("C");
    for (auto _ : state) {
        StoryClipboard::Contents contents = StoryClipboard::Read(text, false);
        tesPage* page = contents.pages.front().release();
        chapter->AddPage(page, false);
        story.RegisterPageAssets(page);
        state.PauseTiming();
        story.RemovePage(page, true);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(ReadStory)->Unit(benchmark::kMillisecond);
BENCHMARK(OutlineBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BlitScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(OutlineScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadPage)->Unit(benchmark::kMillisecond);
BENCHMARK(PastePage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunEditorBenchmarks(argc, argv); }
