/*
 * Shows a borderless welcome window with a column of news and a column of help entries taken from
 * a feed. The constructor fills the columns from the cached feed, while a one-shot timer delays
 * the web request for a newer one. When the request ends, each column that parses as new is
 * rebuilt, and the others keep what they show. Each entry is a child window that paints itself
 * over its part of the splash picture and reports pointer motion back, so the screen can keep a
 * single entry highlighted. A click outside the entries closes the window.
 */
#include "editor/frame/StartScreen.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/EditorPictures.h"
#include "editor/app/FeedRequest.h"
#include "editor/app/HelpPages.h"
#include "editor/app/IconRegistry.h"
#include "editor/app/ImageHandlers.h"
#include "editor/app/RootFolder.h"
#include "engine/core/hcDebug.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 400;
// Entries are stacked between these two heights, which gives a column 253 pixels.
constexpr int kColumnTop = 137;
constexpr int kColumnBottom = 390;
const wxColour kGreyText(160, 160, 160);

struct ColumnPlace
{
    int x;
    int width;
};
// News covers x 18 to 330 and help 335 to 621, inside the client width of 640.
ColumnPlace PlaceOf(FeedColumn column) { return column == FeedColumn::News ? ColumnPlace{18, 312} : ColumnPlace{335, 286}; }

// The channel name selects the column's part of the feed in ParseFeed and names the column in the
// log.
const char* ChannelOf(FeedColumn column) { return column == FeedColumn::News ? "News" : "Help"; }

// The description as plain text: the row markup's icon tags ("#ICON:name#") and underline marks ("#LINE[",
// "]#END") are dropped, and only the start is kept (four lines never need more).
wxString PlainDescription(const std::string& description)
{
    std::string text = description.substr(0, 2000);
    for (size_t at = text.find("#ICON:"); at != std::string::npos; at = text.find("#ICON:", at)) {
        // The search starts after the six characters of "#ICON:", so the tag's own first '#' is
        // not taken for its end. "#ICON:star#News" becomes "News"; a tag that is never closed,
        // perhaps because of the cut above, takes the rest of the text with it.
        const size_t end = text.find('#', at + 6);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    for (const char* mark : {"#LINE[", "]#END"})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, std::strlen(mark));
    // Line breaks and tabs become spaces, because WrapLines breaks only at spaces.
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    // A cut inside a multi-byte character would make the whole text undecodable.
    wxString plain = wxString::FromUTF8(text);
    // FromUTF8 gives an empty string for invalid input, so bytes are dropped from the end until
    // the rest decodes. An invalid byte further in shortens the text to what stands before it.
    while (plain.empty() && !text.empty()) {
        text.pop_back();
        plain = wxString::FromUTF8(text);
    }
    return plain;
}

// Wraps text at spaces (a word wider than the line is cut by characters) into at most `limit` lines.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width, size_t limit)
{
    std::vector<wxString> lines;
    wxString rest = text;
    rest.Trim(false);
    while (!rest.empty() && lines.size() < limit) {
        // Each extent is the width from the start of the text up to and including that character,
        // so counting those within the width gives the number of characters that fit.
        wxArrayInt extents;
        dc.GetPartialTextExtents(rest, extents);
        size_t fits = 0;
        while (fits < extents.size() && fits < rest.size() && extents[fits] <= width) ++fits;
        if (fits >= rest.size()) {
            lines.push_back(rest);
            break;
        }
        // The search includes the position just after the last fitting character: with 5 fitting
        // characters "hello world" is cut at index 5 and gives "hello", then "world".
        size_t cut = rest.rfind(' ', fits);
        // Taking at least one character keeps the loop moving even when the width is too small for
        // a single one.
        if (cut == wxString::npos || cut == 0) cut = std::max<size_t>(fits, 1);
        wxString line = rest.substr(0, cut);
        lines.push_back(line.Trim());
        rest = rest.substr(cut);
        rest.Trim(false);
    }
    return lines;
}

} // namespace

StartScreen::StartScreen(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, "Welcome", wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "dialog")
{
    SetSizer(new wxBoxSizer(wxVERTICAL));
    SetBackgroundColour(*wxWHITE);
    // wxAutoBufferedPaintDC needs this style, which also leaves the whole background to OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(kClientWidth, kClientHeight);
    CentreOnParent();

    // wxImage can read a PNG only when its handler is registered, so this precedes LoadFile.
    EnsureImageHandlers();
    {
        // Keeps decoding errors from reaching the user; m_splash then stays null and Draw paints a
        // text title instead.
        wxLogNull quiet;
        wxMemoryInputStream stream(kStartScreenPicture.data, kStartScreenPicture.size);
        wxImage picture;
        if (kStartScreenPicture.size != 0 && picture.LoadFile(stream, wxBITMAP_TYPE_PNG))
            m_splash = std::make_unique<wxBitmap>(picture);
    }

    m_versionText = wxString::Format("Version: %s %s", "0.8.7a", "Beta");
    m_versionFont = wxFont(wxFontInfo(8));
    {
        // The text must be measured with the font it is drawn in. An extent of 120 by 14 puts it
        // at 516, 382, which leaves 4 pixels to the right and below.
        wxClientDC dc(this);
        dc.SetFont(m_versionFont);
        const wxSize text = dc.GetTextExtent(m_versionText);
        m_versionX = kClientWidth - text.x - 4;
        m_versionY = kClientHeight - text.y - 4;
    }

    Bind(wxEVT_WEB_REQUEST_DONE, &StartScreen::OnFeedReceived, this, kRequestId);
    Bind(wxEVT_PAINT, &StartScreen::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &StartScreen::OnLeftDown, this);
    Bind(wxEVT_MOTION, &StartScreen::OnMotion, this);
    Bind(wxEVT_TIMER, &StartScreen::OnFetchTimer, this, kFetchTimerId);

    std::error_code error;
    // A folder that already exists is no error. On a real failure the constructor ends early, with
    // neither cache nor fetch, and the columns say that no feed is available.
    std::filesystem::create_directories(RootPath("Config"), error);
    if (error) {
        LogError(hcDebug::Get(), "News feed: unable to create the folder %s (%s)", RootPath("Config").c_str(),
                 error.message().c_str());
        m_fetchFailed = true;
        return;
    }
    // Without an address there is nothing to wait for: the cache or the no-feed lines show at once.
    m_url = FeedUrl(EditorConfig::Get()->GetString(kFeedAddressSetting));
    if (m_url.empty()) {
        m_fetchFailed = true;
    } else {
        // Until the timer fires nothing has been requested, so closing the screen with a quick
        // click avoids the transfer altogether.
        m_fetchTimer = std::make_unique<wxTimer>(this, kFetchTimerId);
        m_fetchTimer->StartOnce(kFetchDelayMs);
    }
    // Runs with or without a fetch ahead, and sets m_cachedPosted, which OnFeedReceived needs for
    // its comparison.
    LoadCache();
}

StartScreen::~StartScreen()
{
    // The timer and the request both deliver their events to this window, so they go before it
    // does. The entries are child windows and are deleted by the toolkit.
    StopFetchTimer();
    // Stops a transfer under way; the worker gives up within about a second.
    m_request.reset();
}

StartScreen* StartScreen::ShowAtStart(wxWindow* parent)
{
    // Callers must expect null when the setting turns the screen off.
    if (EditorConfig::Get()->GetBool(kDisableStartScreenSetting, false)) return nullptr;
    auto* screen = new StartScreen(parent);
    screen->Show();
    screen->SetFocus();
    return screen;
}

const std::vector<wxFeedItem*>& StartScreen::GetItems(FeedColumn column) const
{
    return column == FeedColumn::News ? m_newsItems : m_helpItems;
}

bool StartScreen::IsPending(FeedColumn column) const
{
    return column == FeedColumn::News ? m_newsPending : m_helpPending;
}

// Both pointers are reset as soon as their stage is over, so they serve as the state of the fetch.
bool StartScreen::IsFetching() const { return m_fetchTimer != nullptr || m_request != nullptr; }

wxString StartScreen::GetPlaceholder(FeedColumn column) const
{
    // A column stops being pending once BuildItems has run for it, even with no entries, and then
    // has no placeholder.
    if (!IsPending(column)) return {};
    if (column == FeedColumn::News) return m_fetchFailed ? "No news feed available" : "Fetching news feed ...";
    return m_fetchFailed ? "No help feed available" : "Fetching help feed ...";
}

void StartScreen::LoadCache()
{
    std::string text;
    if (!ReadFeedCache(RootPath(kFeedCacheFile), text, m_cachedPosted)) return;
    // The columns are parsed separately, so a problem in one channel does not cost the other its
    // entries.
    for (FeedColumn column : {FeedColumn::News, FeedColumn::Help}) {
        std::vector<FeedEntry> entries;
        std::string problem;
        if (ParseFeed(text, entries, ChannelOf(column), "", &problem)) {
            BuildItems(column, entries, column == FeedColumn::News ? 4 : 2);
        } else {
            LogWarning(hcDebug::Get(), "News feed: the cache %s is not used for \"%s\": %s",
                       RootPath(kFeedCacheFile).c_str(), ChannelOf(column), problem.c_str());
        }
    }
}

// Replaces a column's entries, stacking them downwards until one no longer fits. With entries 60
// pixels high and a gap of 2, y runs 199, 261, 323, 385 and then 447: the fifth is deleted and
// four remain. The gap counts towards the limit.
void StartScreen::BuildItems(FeedColumn column, const std::vector<FeedEntry>& entries, int gap)
{
    ClearItems(column);
    (column == FeedColumn::News ? m_newsPending : m_helpPending) = false;
    std::vector<wxFeedItem*>& items = column == FeedColumn::News ? m_newsItems : m_helpItems;
    const ColumnPlace place = PlaceOf(column);
    int y = kColumnTop;
    for (const FeedEntry& entry : entries) {
        auto* item = new wxFeedItem(this, entry, place.width);
        item->Move(place.x, y);
        // The height depends on how many lines the constructor wrapped, so it is set only now.
        item->SetSize(place.width, item->GetPreferredHeight());
        // The entry gets a plain pointer to the picture, which stays owned by this screen.
        item->SetBackgroundBitmap(m_splash.get());
        y += item->GetSize().y + gap;
        // Only whole items that end above the bottom margin are kept.
        if (y >= kColumnBottom) {
            delete item;
            break;
        }
        items.push_back(item);
    }
}

// Deletes the windows at once, so it must not run from an event handler of one of the entries.
void StartScreen::ClearItems(FeedColumn column)
{
    std::vector<wxFeedItem*>& items = column == FeedColumn::News ? m_newsItems : m_helpItems;
    for (wxFeedItem* item : items) delete item;
    items.clear();
}

// May be called when no timer exists, so the destructor, a click and the timer event can all use
// it.
void StartScreen::StopFetchTimer()
{
    if (m_fetchTimer == nullptr) return;
    m_fetchTimer->Stop();
    m_fetchTimer.reset();
}

void StartScreen::OnFetchTimer(wxTimerEvent&)
{
    StopFetchTimer();
    m_request = std::make_unique<wxAsyncWebRequest>(this, kRequestId);
    if (!m_request->Start(m_url)) {
        LogWarning(hcDebug::Get(), "News feed: the fetch of %s could not be started", m_url.c_str());
        m_request.reset();
        m_fetchFailed = true;
        // Repaints so that pending columns change from the fetching text to the one without a
        // feed.
        Refresh();
    }
}

void StartScreen::OnFeedReceived(wxCommandEvent& event)
{
    // A completion event can still be waiting in the queue after its request was dropped.
    if (m_request == nullptr) return;
    const wxString body = m_request->GetBody();
    const std::string why = m_request->GetError();
    // The body and the error were copied out first, since they go away with the request.
    m_request.reset();
    if (event.GetInt() != 0) {
        LogWarning(hcDebug::Get(), "News feed: nothing received from %s (%s)", m_url.c_str(), why.c_str());
        // Entries from the cache stay; the flag only changes the placeholder of a column that is
        // still pending.
        m_fetchFailed = true;
        Refresh();
        return;
    }
    const std::string text = body.utf8_string();
    // Painting is held back until Thaw, so the swap of entries does not flicker. A refused column
    // uses continue rather than return, as each way out of the loop must reach Thaw.
    Freeze();
    for (FeedColumn column : {FeedColumn::News, FeedColumn::Help}) {
        std::vector<FeedEntry> entries;
        std::string problem;
        if (!ParseFeed(text, entries, ChannelOf(column), m_cachedPosted, &problem)) {
            // A matching stamp means the cache is current: nothing to say.
            if (!problem.empty())
                LogWarning(hcDebug::Get(), "News feed: the feed from %s is not used for \"%s\": %s", m_url.c_str(),
                           ChannelOf(column), problem.c_str());
            continue;
        }
        if (column == FeedColumn::News) {
            BuildItems(column, entries, 2);
            // The text holds both channels, so writing it once, with the news, is enough. The help
            // column is still compared with the stamp read at the start, since m_cachedPosted does
            // not change here.
            WriteFeedCache(RootPath(kFeedCacheFile), text);
        } else {
            BuildItems(column, entries, 4);
        }
    }
    // A fetch that ended without a usable feed leaves no column fetching.
    m_fetchFailed = true;
    Refresh();
    Thaw();
}

void StartScreen::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

// Paints the background first and the texts over it. The entries are not drawn here, as they are
// child windows with a paint handler of their own.
void StartScreen::Draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (m_splash != nullptr && m_splash->IsOk()) {
        dc.DrawBitmap(*m_splash, 0, 0);
    } else {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(wxFont(wxFontInfo(50)));
        wxSize text = dc.GetTextExtent("tessivo");
        dc.DrawText("tessivo", (size.x - text.x) / 2, 70 - text.y / 2);
        dc.SetFont(wxFont(wxFontInfo(11)));
        text = dc.GetTextExtent("visual novel maker");
        dc.DrawText("visual novel maker", (size.x - text.x) / 2 + 4, text.y / 2 + 58);
    }
    dc.SetFont(m_versionFont);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(m_versionText, m_versionX, m_versionY);
    dc.SetTextForeground(kGreyText);
    dc.SetFont(GetFont());
    for (FeedColumn column : {FeedColumn::News, FeedColumn::Help})
        if (IsPending(column)) dc.DrawText(GetPlaceholder(column), PlaceOf(column).x, kColumnTop);
}

void StartScreen::OnLeftDown(wxMouseEvent&)
{
    // Keeps a fetch that has not begun from starting after the screen is closed.
    StopFetchTimer();
    Close();
}

void StartScreen::OnMotion(wxMouseEvent& event)
{
    // Motion reaches this handler only when the pointer is over no entry, so the highlight is
    // cleared.
    UpdateHover(nullptr);
    event.Skip();
}

void StartScreen::UpdateHover(const wxFeedItem* over)
{
    // One pass sets the entry under the pointer and clears the others; null clears all. SetHover
    // ignores an unchanged state, so only entries that change are repainted.
    for (const std::vector<wxFeedItem*>* items : {&m_newsItems, &m_helpItems})
        for (wxFeedItem* item : *items) item->SetHover(item == over);
}

wxFeedItem::wxFeedItem(StartScreen* parent, const FeedEntry& entry, int width)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(width, -1)), m_entry(entry)
{
    m_normalFont = wxFont(wxFontInfo(10));
    m_boldFont = wxFont(wxFontInfo(10).Bold());
    SetBackgroundColour(*wxWHITE);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    {
        wxClientDC dc(this);
        dc.SetFont(m_normalFont);
        // The sample has a capital and letters with descenders, so the height suits any ordinary
        // line. The literal is split because the A would otherwise be read as another digit of the
        // hex escape.
        m_normalLineHeight = dc.GetTextExtent(wxString::FromUTF8("\xC3\x85" "Agjy")).y;
        // Wrapped once for a fixed width: 312 leaves lines of up to 306 pixels, drawn from x 4.
        // The normal font must be selected before this.
        m_lines = WrapLines(dc, PlainDescription(m_entry.Description), width - 6, kMaxLines);
        dc.SetFont(m_boldFont);
        m_boldLineHeight = dc.GetTextExtent(wxString::FromUTF8("\xC3\x85" "Agjy")).y;
    }
    // Only an entry that can be opened gets the hand cursor and the tooltip.
    if (!m_entry.Link.empty() && CanOpen()) {
        SetCursor(wxCursor(wxCURSOR_HAND));
        SetToolTip(m_entry.Kind == FeedEntryKind::HelpPage ? wxString("Click to open help section")
                                                            : wxString::FromUTF8("Link: " + m_entry.Link));
    }
    Bind(wxEVT_PAINT, &wxFeedItem::OnPaint, this);
    Bind(wxEVT_MOTION, &wxFeedItem::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &wxFeedItem::OnLeftDown, this);
}

int wxFeedItem::GetPreferredHeight() const
{
    // Must match the layout in OnPaint: a bold height of 18 and three lines of 15 give 67, with
    // the last line ending at 65.
    return m_boldLineHeight + m_normalLineHeight * int(m_lines.size()) + 4;
}

void wxFeedItem::SetHover(bool hover)
{
    // Motion events come in a stream, so an unchanged state must not cause a repaint.
    if (hover == m_hover) return;
    m_hover = hover;
    Refresh();
}

bool wxFeedItem::CanOpen() const
{
    if (m_entry.Link.empty()) return false;
    if (m_entry.Kind == FeedEntryKind::HelpPage) return IsHelpPageName(m_entry.Link);
    return IsWebLink(m_entry.Link);
}

bool wxFeedItem::Open()
{
    if (m_entry.Link.empty()) return false;
    if (m_entry.Kind == FeedEntryKind::HelpPage) return OpenHelpPage(m_entry.Link);
    // Only web pages open in the browser: a feed must not make the editor open local files or programs.
    if (!IsWebLink(m_entry.Link)) {
        LogWarning(hcDebug::Get(), "News feed: the link \"%s\" is not an http or https address; not opened",
                   m_entry.Link.c_str());
        return false;
    }
    return LaunchBrowser(m_entry.Link);
}

void wxFeedItem::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (m_background != nullptr && m_background->IsOk()) {
        // The whole picture is drawn shifted back by the entry's position, so an entry at 18, 137
        // shows exactly the part it covers.
        dc.DrawBitmap(*m_background, -GetPosition().x, -GetPosition().y);
    } else {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    dc.SetTextForeground(kGreyText);
    // The transparent brush keeps the frames below from filling over the picture.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_hover) {
        dc.SetTextForeground(*wxBLACK);
        if (!m_entry.Link.empty()) {
            dc.SetPen(wxPen(wxColour(224, 224, 224), 1));
            dc.DrawRoundedRectangle(0, 0, size.x, size.y, 5);
        }
    }
    // Comes after the hover frame, so the red frame of an update covers the light one, and its
    // text is black with or without the pointer.
    if (m_entry.Kind == FeedEntryKind::Update) {
        dc.SetPen(*wxRED_PEN);
        dc.DrawRoundedRectangle(0, 0, size.x, size.y, 5);
        dc.SetTextForeground(*wxBLACK);
    }
    // Zero stands for no icon, and the registry may give null; in both cases the title starts at 4
    // instead of 24.
    const wxIcon* icon = m_entry.Icon != 0 ? IconRegistry::Get()->GetIcon(m_entry.Icon) : nullptr;
    if (icon != nullptr) dc.DrawIcon(*icon, 4, 2);
    dc.SetFont(m_boldFont);
    dc.DrawText(wxString::FromUTF8(m_entry.Title), icon != nullptr ? 24 : 4, 1);
    dc.SetFont(m_normalFont);
    int y = m_boldLineHeight + 2;
    for (const wxString& line : m_lines) {
        dc.DrawText(line, 4, y);
        y += m_normalLineHeight;
    }
}

void wxFeedItem::OnMotion(wxMouseEvent&)
{
    // Mouse events do not travel up to the parent window, so the entry has to tell the screen
    // itself.
    if (auto* screen = dynamic_cast<StartScreen*>(GetParent())) screen->UpdateHover(this);
}

void wxFeedItem::OnLeftDown(wxMouseEvent&) { Open(); }
