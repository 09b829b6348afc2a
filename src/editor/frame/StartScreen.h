#pragma once
// The welcome dialog shown over the main window at start-up: the start-screen picture, the version, and two
// columns of items from the news-and-help feed ("News" left, "Help" right). The cached feed shows at once;
// when a feed address is set, the current feed is fetched one second later on a worker thread and replaces
// the items (and the cache) when its stamp changed. Each item is a small window that paints itself and opens
// its link when clicked: web links in the browser, help links as help pages.
#include "editor/app/StartFeed.h"

#include <wx/dialog.h>
#include <wx/font.h>

#include <memory>
#include <string>
#include <vector>

class wxAsyncWebRequest;
class wxBitmap;
class wxFeedItem;
class wxTimer;
class wxTimerEvent;
class wxPaintEvent;
class wxMouseEvent;
class wxCommandEvent;
class wxDC;

enum class FeedColumn
{
    News,
    Help,
};

class StartScreen : public wxDialog
{
public:
    static constexpr int kRequestId = 2;
    static constexpr int kFetchTimerId = 4;
    static constexpr int kFetchDelayMs = 1000;

    explicit StartScreen(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~StartScreen() override;

    // Made, shown (modeless) and focused over the main window, unless the setting switches the start screen
    // off: then none.
    static StartScreen* ShowAtStart(wxWindow* parent);

    const std::vector<wxFeedItem*>& GetItems(FeedColumn column) const;
    // A column shows its placeholder line until a cached or fetched feed has its channel.
    bool IsPending(FeedColumn column) const;
    bool HasFetchFailed() const { return m_fetchFailed; }
    // Whether a fetch is waiting for its timer or under way.
    bool IsFetching() const;
    // The placeholder line a column shows ("No news feed available", "Fetching help feed ..."), or empty.
    wxString GetPlaceholder(FeedColumn column) const;

    // Marks the item the pointer is over (none: no item) and clears the others.
    void UpdateHover(const wxFeedItem* over);
    // Paints the dialog's own content (the items paint themselves).
    void Draw(wxDC& dc);

private:
    void OnFeedReceived(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnFetchTimer(wxTimerEvent& event);

    void LoadCache();
    void BuildItems(FeedColumn column, const std::vector<FeedEntry>& entries, int gap);
    void ClearItems(FeedColumn column);
    void StopFetchTimer();

    std::unique_ptr<wxAsyncWebRequest> m_request;
    std::unique_ptr<wxBitmap> m_splash;
    std::unique_ptr<wxTimer> m_fetchTimer;
    std::vector<wxFeedItem*> m_newsItems; // children of the dialog
    std::vector<wxFeedItem*> m_helpItems;
    wxFont m_versionFont;
    wxString m_versionText;
    int m_versionX = 0;
    int m_versionY = 0;
    bool m_newsPending = true;
    bool m_helpPending = true;
    bool m_fetchFailed = false;
    std::string m_cachedPosted;
    std::string m_url;
};

// One feed item: its icon and bold title, and up to four lines of its description, over the part of the start
// screen's picture it covers.
class wxFeedItem : public wxWindow
{
public:
    static constexpr int kMaxLines = 4;

    wxFeedItem(StartScreen* parent, const FeedEntry& entry, int width);

    const FeedEntry& GetEntry() const { return m_entry; }
    // Bold line + description lines (at most four) + 4.
    int GetPreferredHeight() const;
    int GetLineCount() const { return int(m_lines.size()); }
    void SetHover(bool hover);
    bool IsHovered() const { return m_hover; }
    void SetBackgroundBitmap(const wxBitmap* bitmap) { m_background = bitmap; }
    // Whether a click opens something: a web link, or a help page of an acceptable name.
    bool CanOpen() const;
    // What a click does: opens the link (web links only in the browser, help links as help pages). False,
    // with a log line, for a link that is refused.
    bool Open();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxFont m_normalFont;
    wxFont m_boldFont;
    FeedEntry m_entry;
    std::vector<wxString> m_lines; // the description wrapped, at most kMaxLines
    int m_normalLineHeight = 0;
    int m_boldLineHeight = 0;
    const wxBitmap* m_background = nullptr;
    bool m_hover = false;
};
