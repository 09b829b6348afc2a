#pragma once
// The asset library pane's two tree views: "All assets" (wxDefaultAssetBrowser) and "Used"
// (wxProjectAssetBrowser), with the information window below the tree (thumbnail, title with the author,
// comment) and the audio preview dialog. A browser rebuilds its tree model from a "Resources" document and
// shows it through the tree control, making a folder's items when the folder is first opened. It reports
// selection, activation and context-menu requests as command events whose id is the browser's window id.
#include "editor/panes/assets/AssetCatalogue.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include <list>
#include <map>
#include <memory>
#include <string>

class hcXML;
class wxBoxSizer;
class wxImageList;

wxDECLARE_EVENT(wxEVT_ASSET_SELECTED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ASSET_ACTIVATED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ASSET_MENU, wxCommandEvent);

// The data of every item but the root: a folder (type 0, empty name and kind) or an asset.
class wxAssetItemData : public wxTreeItemData
{
public:
    wxAssetItemData(int type, const std::string& name, const std::string& kind, uint32_t node)
        : m_type(type), m_name(name), m_kind(kind), m_node(node) {}
    int GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetKind() const { return m_kind; }
    uint32_t GetNode() const { return m_node; }
    bool IsFilled() const { return m_filled; }
    void SetFilled() { m_filled = true; }

private:
    int m_type;
    std::string m_name;
    std::string m_kind;
    uint32_t m_node;
    bool m_filled = false;
};

// The strip below the tree: a 48 x 48 thumbnail in a frame, the title in bold and the comment. Thumbnails
// are cached for the last two assets shown.
class wxAssetInfoWindow : public wxWindow
{
public:
    static constexpr size_t kCacheSize = 2;

    explicit wxAssetInfoWindow(wxWindow* parent);

    // Fills the window for an asset; false when there is nothing to show.
    bool ShowAsset(const std::string& kind, const std::string& name);

    const wxBitmap* GetThumbnail() const { return m_thumbnail; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDetail() const { return m_detail; }
    // How many pictures were decoded so far (cache misses that reached a file or an archive).
    int GetLoadCount() const { return m_loads; }

private:
    const wxBitmap* LoadThumbnail(const std::string& key, const class hcAssetDefinition& definition,
                                  const std::string& path);
    const wxBitmap* CacheThumbnail(const std::string& key, std::unique_ptr<wxBitmap> bitmap);
    void OnPaint(wxPaintEvent& event);

    std::map<std::string, std::unique_ptr<wxBitmap>> m_cache;
    std::list<std::string> m_order;
    const wxBitmap* m_thumbnail = nullptr;
    std::string m_title;
    std::string m_detail;
    wxFont m_plain;
    wxFont m_bold;
    int m_loads = 0;
};

class wxAssetBrowserBase : public wxWindow
{
public:
    static constexpr int kInfoDelayMs = 100;

    wxAssetBrowserBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~wxAssetBrowserBase() override;

    // Replaces the tree by the assets of the document (root "Resources"), or of records read before.
    void Rebuild(hcXML& document);
    void Rebuild(const std::vector<AssetRecord>& records);
    // The data of the item of the last menu, activation or selection, or none.
    wxAssetItemData* GetSelectedItemData() const;
    // Opens the folders above the asset and selects it as a click would; false when it is not listed.
    bool SelectAsset(const std::string& kind, const std::string& name);

    wxTreeCtrl* GetTree() const { return m_tree; }
    wxAssetInfoWindow* GetInfoWindow() const { return m_info; }
    bool IsInfoShown() const { return m_infoShown; }
    const AssetTree& GetModel() const { return m_model; }
    // The tree item of a model node, made (with its folders' items) when needed.
    wxTreeItemId ItemOfNode(uint32_t node);
    // Runs a pending information update now (tests; the timer does it otherwise).
    void FlushInfo();

protected:
    void CreateImageList();
    virtual void FillImageList(wxImageList& images) = 0;
    virtual void Populate(AssetTree& tree, const std::vector<AssetRecord>& records) = 0;

private:
    void AddChildren(const wxTreeItemId& item, uint32_t node);
    void Remember(const wxTreeItemId& item);
    void Emit(const wxEventType& type);
    void ShowInfo(bool show);

    void OnItemMenu(wxTreeEvent& event);
    void OnSelectionChanged(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnItemExpanding(wxTreeEvent& event);
    void OnInfoTimer(wxTimerEvent& event);

    wxTreeCtrl* m_tree = nullptr;
    std::unique_ptr<wxImageList> m_images;
    wxTreeItemId m_selected;
    wxTimer m_infoTimer;
    wxBoxSizer* m_sizer = nullptr;
    wxAssetInfoWindow* m_info = nullptr;
    bool m_infoShown = false;
    bool m_rebuilding = false;
    AssetTree m_model;
    std::vector<wxTreeItemId> m_items; // by model node; unset until made
};

class wxDefaultAssetBrowser : public wxAssetBrowserBase
{
public:
    wxDefaultAssetBrowser(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0);

protected:
    void FillImageList(wxImageList& images) override;
    void Populate(AssetTree& tree, const std::vector<AssetRecord>& records) override;
};

class wxProjectAssetBrowser : public wxAssetBrowserBase
{
public:
    wxProjectAssetBrowser(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0);

protected:
    void FillImageList(wxImageList& images) override;
    void Populate(AssetTree& tree, const std::vector<AssetRecord>& records) override;
};

// Plays an audio asset in the reserved channel group while it is open; closing stops the group.
class wxAudioPreviewDialog : public wxDialog
{
public:
    wxAudioPreviewDialog(wxWindow* parent, const std::string& audioName);
    ~wxAudioPreviewDialog() override;
    bool IsPlaying() const { return m_playing; }

private:
    bool m_playing = false;
};
