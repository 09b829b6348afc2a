// The story outline and the story clipboard.
// - OutlineBuild (filling the outline list of 500 pages in 50 chapters as the outline pane does, rebuilding its
//   rows and painting the first screen of them) against ReadStory (the story manager reading the same story, whose pages are written
//   like the sample novel's: a background, a scene, a transition, a few lines of dialogue and a thread): ratio
//   OutlineBuild / ReadStory.
// - OutlineScroll (scrolling the outline of 500 pages with pictures from top to bottom, four rows a step, each
//   step painted) against BlitScroll (a plain window that draws the same 500 thumbnail bitmaps at the places of
//   their rows, each step painted): ratio OutlineScroll / BlitScroll. Both sides scroll once before they are
//   timed, so that each works with ready bitmaps.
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

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChapters = 50;
constexpr int kPagesPerChapter = 10;

std::string StoryText()
{
    std::string story = "<Story>";
    int uid = 10;
    for (int c = 0; c < kChapters; ++c) {
        story += "<Chapter name=\"Chapter " + std::to_string(c + 1) + "\">";
        for (int p = 0; p < kPagesPerChapter; ++p, ++uid) {
            const std::string n = std::to_string(uid);
            story += "<Page name=\"Page " + std::to_string(p + 1) + "\" uid=\"" + n + "\" background=\"Pier\">"
                     "<Scene><Layer name=\"Stage\" uid=\"1" + n + "\">"
                     "<Image name=\"Lamp\" texture=\"Lamp\" position=\"40,80\" size=\"120,200\" uid=\"2" + n + "\"/>"
                     "</Layer></Scene>"
                     "<Transition type=\"cross\" time=\"1\" color=\"#000000\" pause=\"true\"/>"
                     "<Action type=\"actor-enter\" actor=\"mira\" layer=\"Stage\" top=\"true\" location=\"2\" "
                     "fade=\"true\" wait=\"true\" time=\"0.5\" state=\"calm\"/>"
                     "<Action type=\"say\" who=\"mira\" phrase=\"Another ship, another evening.\"/>"
                     "<Action type=\"say\" who=\"tomas\" phrase=\"A letter came with the mail boat.\"/>"
                     "<Action type=\"setvar\" op=\"+\" variable=\"letters\" value=\"1\"/>"
                     "<Action type=\"say\" who=\"mira\" phrase=\"Come up, the tea is ready.\"/>"
                     "<Thread name=\"Side\" uid=\"3" + n + "\">"
                     "<Action type=\"say\" who=\"tomas\" phrase=\"As you wish, Keeper.\"/></Thread></Page>";
        }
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

// A shown frame around a window. Its font and colours are set, so that its own painting under the measured
// window does not ask the toolkit for its defaults on every paint, on either side of a comparison.
struct Shown
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 900));
    Shown()
    {
        frame->SetFont(wxFont(wxFontInfo(10)));
        frame->SetForegroundColour(*wxBLACK);
        frame->SetBackgroundColour(*wxWHITE);
    }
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
    ReadStoryText(state, StoryText());
}

void OutlineBuild(benchmark::State& state)
{
    Story story;
    Shown shown;
    auto* list = new wxStoryListBox(shown.frame, 1);
    shown.Show();
    for (auto _ : state) {
        list->SetChapters(story.manager.GetChapters()); // the outline pane's rebuild
        list->wxWindow::Update();                        // paints the first screen now
    }
    if (list->GetRowCount() != size_t(kChapters * (1 + 2 * kPagesPerChapter))) state.SkipWithError("rows missing");
}

// A window that draws the thumbnails of the rows in view at the places where the outline draws them (chapter
// rows 24 pixels high without a picture, page rows 56 pixels high), the whole view on each step.
class BlitWindow : public wxWindow
{
public:
    BlitWindow(wxWindow* parent, std::vector<wxBitmap> rows) : wxWindow(parent, wxID_ANY), m_rows(std::move(rows))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            const int height = GetClientSize().y;
            int y = 0;
            for (size_t row = m_first; row < m_rows.size() && y < height; ++row) {
                if (m_rows[row].IsOk()) {
                    dc.DrawBitmap(m_rows[row], 6, y + 4, true);
                    y += 56;
                } else {
                    y += 24;
                }
            }
        });
    }
    size_t GetRowCount() const { return m_rows.size(); }
    void ScrollTo(size_t row)
    {
        m_first = row;
        Refresh();
        Update();
    }

private:
    std::vector<wxBitmap> m_rows; // a page's thumbnail; invalid for a chapter row
    size_t m_first = 0;
};

// The outline's rows without threads: one per chapter and one per page.
void DropThreads(Story& story)
{
    for (tesChapter* chapter : story.manager.GetChapters())
        for (tesPage* page : chapter->GetPages())
            while (!page->GetThreads().empty()) page->RemoveThread(page->GetThreads().back(), true);
}

void BlitScroll(benchmark::State& state)
{
    Story story;
    std::vector<wxBitmap> rows;
    for (tesChapter* chapter : story.manager.GetChapters()) {
        rows.emplace_back();
        for (tesPage* page : chapter->GetPages()) {
            const ThumbnailPicture* picture = ThumbnailManager::Get()->FindThumbnail(static_cast<int32_t>(page->GetUID()));
            wxImage image(ThumbnailPicture::kWidth, ThumbnailPicture::kHeight, false);
            std::memcpy(image.GetData(), picture->rgb.data(), ThumbnailPicture::kBytes);
            image.InitAlpha();
            rows.emplace_back(image);
        }
    }
    Shown shown;
    auto* window = new BlitWindow(shown.frame, std::move(rows));
    shown.Show();
    const size_t count = window->GetRowCount();
    for (size_t row = 0; row < count; row += 4) window->ScrollTo(row);
    for (auto _ : state)
        for (size_t row = 0; row < count; row += 4) window->ScrollTo(row);
}

void OutlineScroll(benchmark::State& state)
{
    Story story;
    DropThreads(story);
    Shown shown;
    auto* list = new wxStoryListBox(shown.frame, 1);
    for (tesChapter* chapter : story.manager.GetChapters()) list->AddChapter(chapter);
    list->Update();
    shown.Show();
    const size_t rows = list->GetRowCount();
    auto scroll = [&] {
        for (size_t row = 0; row < rows; row += 4) {
            list->ScrollToRow(row);
            list->wxWindow::Update();
        }
    };
    scroll();
    for (auto _ : state) scroll();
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
