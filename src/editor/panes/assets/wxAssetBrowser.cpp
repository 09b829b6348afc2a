/*
 * Turns asset records into a model tree, mirrors that model in a wxTreeCtrl, and describes the
 * selected asset in a strip below it. Node numbers link the two sides: m_items maps a model node
 * to its tree item, and the item's data carries the node back. Items are made folder by folder, so
 * AddChildren runs from a rebuild, an expanding folder or a lookup, and the filled flag keeps a
 * folder from being filled twice. A selection is emitted at once, while the strip waits for a
 * timer.
 */
#include "editor/panes/assets/wxAssetBrowser.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "editor/panes/assets/AssetThumbnail.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcAudio.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

wxDEFINE_EVENT(wxEVT_ASSET_SELECTED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ASSET_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ASSET_MENU, wxCommandEvent);

namespace {

constexpr int kInfoTimerId = 2;

// An image's position in the list is the index the tree items use, so a slot without an icon still
// adds a transparent 16 x 16 image. Skipping it would shift the icons after it: in {8, 10, 16},
// slot 16 must stay image 2 even when slot 10 has none.
void AddIcons(wxImageList& images, std::initializer_list<int> slots)
{
    for (int slot : slots) {
        wxBitmap bitmap;
        if (const wxIcon* icon = IconRegistry::Get()->GetIcon(slot)) bitmap.CopyFromIcon(*icon);
        if (!bitmap.IsOk()) {
            wxImage blank(16, 16);
            blank.InitAlpha();
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) blank.SetAlpha(x, y, 0);
            bitmap = wxBitmap(blank);
        } else if (bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
            bitmap = wxBitmap(bitmap.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH));
        }
        images.Add(bitmap);
    }
}

std::string TrimStart(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' || text[start] == '\n'))
        ++start;
    return text.substr(start);
}

} // namespace

// ---- Information window ------------------------------------------------------------------------------------

wxAssetInfoWindow::wxAssetInfoWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 50), 0, "panel"),
      m_plain(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
      m_bold(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD)
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, 50));
    Bind(wxEVT_PAINT, &wxAssetInfoWindow::OnPaint, this);
}

// An unknown asset returns before anything is cleared, so the former title and picture stay. Past
// that point they are reset first, and a false result leaves the strip empty.
bool wxAssetInfoWindow::ShowAsset(const std::string& kind, const std::string& name)
{
    const hcAssetDefinition& found = hcAssetManager::Get()->FindAssetDefinition(kind, name, hcAssetManager::kBothCatalogues);
    if (!found.IsDefined()) return false;
    const hcAssetDefinition definition = found;
    m_title.clear();
    m_detail.clear();
    m_thumbnail = nullptr;
    const std::string key = kind + "." + name;
    const hcXML& markup = definition.GetMarkup();
    std::string source = markup.GetString("source");
    if (source.empty()) source = markup.GetString("src");
    const hcAssetMetaInfo& meta = definition.GetMeta();
    bool shown = true;
    // Without meta information only a texture outside the archives is shown, by its own picture
    // and plain name.
    if (!meta.IsPresent()) {
        if (kind == "Texture" && !hcAssetManager::Get()->IsArchived(name)) {
            m_thumbnail = LoadThumbnail(key, definition, source);
            m_title = name;
        } else {
            shown = false;
        }
    } else {
        // The thumbnail named in the meta information wins. A texture without one falls back to
        // its own file, and other kinds get no picture, which moves the text to the left edge in
        // OnPaint.
        if (!meta.GetThumbnail().empty())
            m_thumbnail = LoadThumbnail(key, definition, meta.GetThumbnail());
        else if (kind == "Texture")
            m_thumbnail = LoadThumbnail(key, definition, source);
        m_title = name;
        const std::string author = TrimStart(meta.GetAuthor());
        if (!author.empty()) m_title += " by " + author;
        m_detail = meta.GetComment();
    }
    Refresh();
    return shown;
}

const wxBitmap* wxAssetInfoWindow::LoadThumbnail(const std::string& key, const hcAssetDefinition& definition,
                                                 const std::string& path)
{
    // The key is kind and name without the path, so a cached picture is kept even if the path
    // changes. A hit does not move the key in m_order: eviction follows the order of loading, not
    // of use.
    if (auto cached = m_cache.find(key); cached != m_cache.end()) return cached->second.get();
    // Counted before the load, so failed attempts count too. They are not cached, and the next
    // request tries again.
    ++m_loads;
    const std::optional<gfx::Image> picture = LoadAssetThumbnail(definition, GetRootFolder(), path);
    if (!picture || picture->w <= 0 || picture->h <= 0) return nullptr;
    wxImage image(picture->w, picture->h);
    image.InitAlpha();
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            const uint8_t* p = picture->rgba.data() + (size_t(y) * picture->w + x) * 4;
            image.SetRGB(x, y, p[0], p[1], p[2]);
            image.SetAlpha(x, y, p[3]);
        }
    return CacheThumbnail(key, std::make_unique<wxBitmap>(image, 32));
}

// The map owns the bitmaps and m_thumbnail only borrows one. Changes to other entries of a
// std::map leave this one in place, so the returned pointer lasts until its own key is evicted.
// With room for two, loading A, B and C drops A.
const wxBitmap* wxAssetInfoWindow::CacheThumbnail(const std::string& key, std::unique_ptr<wxBitmap> bitmap)
{
    auto [entry, added] = m_cache.emplace(key, std::move(bitmap));
    if (!added) return entry->second.get();
    m_order.push_back(key);
    if (m_order.size() > kCacheSize) {
        const std::string oldest = m_order.front();
        m_order.pop_front();
        // Cleared before the erase, or OnPaint could draw a deleted bitmap.
        if (m_cache[oldest].get() == m_thumbnail) m_thumbnail = nullptr;
        m_cache.erase(oldest);
    }
    return entry->second.get();
}

void wxAssetInfoWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour grey(204, 204, 204);
    dc.GradientFillLinear(wxRect(size), *wxWHITE, grey, wxDOWN);
    dc.SetPen(wxPen(grey, 1));
    dc.DrawLine(0, 0, size.x - 1, 0);
    dc.SetTextForeground(*wxBLACK);
    if (m_thumbnail != nullptr && m_thumbnail->IsOk()) {
        const wxColour frame(229, 229, 229);
        dc.SetBrush(wxBrush(frame));
        dc.SetPen(wxPen(frame));
        dc.DrawRectangle(1, 1, 48, 48);
        dc.GradientFillLinear(wxRect(1, 21, 48, 28), frame, wxColour(108, 108, 108), wxDOWN);
        // Centred on 25, 25: a 48 pixel wide picture starts at 1 and fills the square, a 32 pixel
        // one starts at 9.
        dc.DrawBitmap(*m_thumbnail, 25 - m_thumbnail->GetWidth() / 2, 25 - m_thumbnail->GetHeight() / 2, false);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRoundedRectangle(0, 0, 50, 50, 3);
        dc.SetFont(m_bold);
        dc.DrawText(wxString::FromUTF8(m_title), 53, 2);
        dc.SetFont(m_plain);
        dc.DrawText(wxString::FromUTF8(m_detail), 53, 15);
    } else {
        dc.SetFont(m_bold);
        dc.DrawText(wxString::FromUTF8(m_title), 2, 1);
        dc.SetFont(m_plain);
        dc.DrawText(wxString::FromUTF8(m_detail), 2, 14);
    }
}

// ---- Browser -----------------------------------------------------------------------------------------------

wxAssetBrowserBase::wxAssetBrowserBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                       long style)
    : wxWindow(parent, id, position, size, style, "panel"), m_infoTimer(this, kInfoTimerId)
{
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_tree = new wxTreeCtrl(this, 0, wxDefaultPosition, wxSize(250, 300),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxBORDER_STATIC,
                            wxDefaultValidator, "treeCtrl");
    m_info = new wxAssetInfoWindow(this);
    m_info->Hide();
    m_sizer->Add(m_tree, 1, wxEXPAND);
    SetSizerAndFit(m_sizer);
    m_tree->Bind(wxEVT_TREE_ITEM_MENU, &wxAssetBrowserBase::OnItemMenu, this);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &wxAssetBrowserBase::OnSelectionChanged, this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &wxAssetBrowserBase::OnItemActivated, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &wxAssetBrowserBase::OnItemExpanding, this);
    Bind(wxEVT_TIMER, &wxAssetBrowserBase::OnInfoTimer, this, kInfoTimerId);
}

wxAssetBrowserBase::~wxAssetBrowserBase()
{
    m_infoTimer.Stop();
    // The tree's items go before the image list they draw from.
    m_rebuilding = true;
    // m_rebuilding is set by now, so OnSelectionChanged ignores selection events that the deletion
    // may send.
    m_tree->DeleteAllItems();
}

// Called from the derived constructors: FillImageList is pure virtual here, so the base
// constructor cannot reach an implementation. SetImageList leaves ownership with the caller, so
// m_images must outlive the tree's items.
void wxAssetBrowserBase::CreateImageList()
{
    m_images = std::make_unique<wxImageList>(16, 16, true, 1);
    FillImageList(*m_images);
    m_tree->SetImageList(m_images.get());
}

void wxAssetBrowserBase::Rebuild(hcXML& document) { Rebuild(ReadAssetRecords(document)); }

// The order matters. The selection is dropped before its item is deleted, so a pending information
// timer finds nothing to show. Populate must run before m_items is sized, since AddChildren writes
// m_items by model node. m_rebuilding silences selection events the control may send meanwhile.
void wxAssetBrowserBase::Rebuild(const std::vector<AssetRecord>& records)
{
    m_rebuilding = true;
    m_selected = wxTreeItemId();
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    Populate(m_model, records);
    m_items.assign(m_model.Size(), wxTreeItemId());
    const wxTreeItemId root = m_tree->AddRoot("Root");
    m_items[0] = root;
    AddChildren(root, 0);
    m_tree->Thaw();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(root, cookie);
    if (first.IsOk()) m_tree->ScrollTo(first);
    m_rebuilding = false;
}

// Makes the items of one level and goes deeper only into folders marked to start open. A closed
// folder gets just its expand button; its items wait for OnItemExpanding or ItemOfNode.
void wxAssetBrowserBase::AddChildren(const wxTreeItemId& item, uint32_t node)
{
    for (uint32_t child : m_model.Node(node).children) {
        const AssetNode& data = m_model.Node(child);
        auto* itemData = new wxAssetItemData(data.type, data.name, data.kind, child);
        const wxTreeItemId id = m_tree->AppendItem(item, wxString::FromUTF8(data.text), data.image, -1, itemData);
        m_items[child] = id;
        if (data.children.empty()) continue;
        m_tree->SetItemHasChildren(id, true);
        if (!data.expand) continue;
        // Marked before Expand, which sends the expanding event: OnItemExpanding would otherwise
        // add the same children again.
        itemData->SetFilled();
        AddChildren(id, child);
        m_tree->Expand(id);
    }
}

// Works upwards until it meets an item that exists, then fills the folders on the way back. For
// node 7 in folder 3 under the root, the call for 3 returns its item, AddChildren fills folder 3,
// and m_items[7] is then set. The recursion ends at node 0, made by Rebuild.
wxTreeItemId wxAssetBrowserBase::ItemOfNode(uint32_t node)
{
    if (node >= m_items.size()) return wxTreeItemId();
    if (m_items[node].IsOk() || node == 0) return m_items[node];
    const uint32_t parent = m_model.Node(node).parent;
    const wxTreeItemId parentItem = ItemOfNode(parent);
    if (!parentItem.IsOk()) return wxTreeItemId();
    auto* data = static_cast<wxAssetItemData*>(m_tree->GetItemData(parentItem));
    if (data != nullptr && !data->IsFilled()) {
        data->SetFilled();
        AddChildren(parentItem, parent);
    }
    return m_items[node];
}

bool wxAssetBrowserBase::SelectAsset(const std::string& kind, const std::string& name)
{
    const uint32_t node = m_model.Find(kind, name);
    if (node == 0) return false;
    const wxTreeItemId item = ItemOfNode(node);
    if (!item.IsOk()) return false;
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
    m_selected = item;
    return true;
}

wxAssetItemData* wxAssetBrowserBase::GetSelectedItemData() const
{
    if (!m_selected.IsOk()) return nullptr;
    return static_cast<wxAssetItemData*>(m_tree->GetItemData(m_selected));
}

// Selecting the item sends wxEVT_ASSET_SELECTED through OnSelectionChanged before the caller emits
// its own event. m_selected is set first so that handlers see the new item, and again because a
// nested selection change may have replaced it.
void wxAssetBrowserBase::Remember(const wxTreeItemId& item)
{
    m_selected = item;
    if (item.IsOk() && m_tree->GetSelection() != item) m_tree->SelectItem(item);
    m_selected = item;
}

void wxAssetBrowserBase::Emit(const wxEventType& type)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void wxAssetBrowserBase::ShowInfo(bool show)
{
    if (show == m_infoShown) return;
    m_infoShown = show;
    if (show) {
        m_sizer->Add(m_info, 0, wxEXPAND);
        m_info->Show();
    } else {
        m_sizer->Detach(m_info);
        m_info->Hide();
    }
    Layout();
}

void wxAssetBrowserBase::OnItemMenu(wxTreeEvent& event)
{
    Remember(event.GetItem());
    if (event.GetItem().IsOk()) Emit(wxEVT_ASSET_MENU);
}

void wxAssetBrowserBase::OnItemActivated(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    Remember(item);
    if (!item.IsOk()) return;
    auto* data = static_cast<wxAssetItemData*>(m_tree->GetItemData(item));
    if (data != nullptr && data->GetType() == kAssetFolder) {
        if (m_tree->IsExpanded(item))
            m_tree->Collapse(item);
        else
            m_tree->Expand(item);
        return;
    }
    Emit(wxEVT_ASSET_ACTIVATED);
}

void wxAssetBrowserBase::OnItemExpanding(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    auto* data = item.IsOk() ? static_cast<wxAssetItemData*>(m_tree->GetItemData(item)) : nullptr;
    // The root has no data and is filled by Rebuild. A filled folder keeps its items when closed
    // and opened again.
    if (data == nullptr || data->IsFilled()) return;
    data->SetFilled();
    AddChildren(item, data->GetNode());
}

void wxAssetBrowserBase::OnSelectionChanged(wxTreeEvent& event)
{
    if (m_rebuilding) return;
    m_selected = event.GetItem();
    Emit(wxEVT_ASSET_SELECTED);
    // A handler that rebuilt the tree has reset m_selected, so it is tested after the event.
    if (!m_selected.IsOk()) return;
    auto* data = static_cast<wxAssetItemData*>(m_tree->GetItemData(m_selected));
    // Starting a running timer restarts it, so stepping quickly through assets loads only the last
    // one: selections at 0 and 60 ms give one update at 160 ms. A folder needs no loading and
    // hides the strip at once.
    if (data != nullptr && data->GetType() != kAssetFolder)
        m_infoTimer.StartOnce(kInfoDelayMs);
    else if (m_infoShown)
        ShowInfo(false);
}

// Looks at the current selection afresh, since a folder may have been chosen or the tree rebuilt
// after the timer started.
void wxAssetBrowserBase::OnInfoTimer(wxTimerEvent&)
{
    if (!m_selected.IsOk()) return;
    auto* data = static_cast<wxAssetItemData*>(m_tree->GetItemData(m_selected));
    if (data == nullptr || data->GetType() == kAssetFolder) {
        if (m_infoShown) ShowInfo(false);
    } else if (data->GetType() == kAssetResource || data->GetType() == kAssetTemplate) {
        ShowInfo(m_info->ShowAsset(data->GetKind(), data->GetName()));
    } else {
        ShowInfo(false);
    }
}

void wxAssetBrowserBase::FlushInfo()
{
    if (!m_infoTimer.IsRunning()) return;
    m_infoTimer.Stop();
    wxTimerEvent event(m_infoTimer);
    OnInfoTimer(event);
}

// ---- The two browsers --------------------------------------------------------------------------------------

wxDefaultAssetBrowser::wxDefaultAssetBrowser(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                             const wxSize& size, long style)
    : wxAssetBrowserBase(parent, id, position, size, style)
{
    CreateImageList();
}

// The order counts: a node's image number is a position in this list, so slot 8 is image 0 and
// slot 127 is image 28. Inserting a slot renumbers those behind it.
void wxDefaultAssetBrowser::FillImageList(wxImageList& images)
{
    AddIcons(images, {8, 10, 16, 17, 14, 9, 5, 3, 4, 22, 23, 24, 45, 56, 58, 28, 75, 78, 80, 82, 86, 26, 25, 118, 119,
                      123, 126, 125, 127, 128});
}

void wxDefaultAssetBrowser::Populate(AssetTree& tree, const std::vector<AssetRecord>& records)
{
    PopulateLibraryTree(tree, records);
}

wxProjectAssetBrowser::wxProjectAssetBrowser(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                             const wxSize& size, long style)
    : wxAssetBrowserBase(parent, id, position, size, style)
{
    CreateImageList();
}

// Agrees with the default browser's list up to image 25, slot 123. Slot 127 follows as image 26
// here but is 28 there, so numbers past 25 are not interchangeable between the two.
void wxProjectAssetBrowser::FillImageList(wxImageList& images)
{
    AddIcons(images, {8, 10, 16, 17, 14, 9, 5, 3, 4, 22, 23, 24, 45, 56, 58, 28, 75, 78, 80, 82, 86, 26, 25, 118, 119,
                      123, 127});
}

void wxProjectAssetBrowser::Populate(AssetTree& tree, const std::vector<AssetRecord>& records)
{
    PopulateProjectTree(tree, records);
}

// ---- Audio preview -----------------------------------------------------------------------------------------

wxAudioPreviewDialog::wxAudioPreviewDialog(wxWindow* parent, const std::string& audioName)
    : wxDialog(parent, wxID_ANY, "Playing audio...", wxDefaultPosition, wxSize(250, 100),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxButton(this, wxID_OK, " Close "), 0, wxEXPAND | wxALL, 4);
    // The audio resource only names its file: a missing or undecodable file shows when playing starts, and
    // is reported like an unknown asset.
    auto* audio = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetAudio(audioName));
    // The cast gives null when there is no audio of a playable type, and m_playing then stays
    // false. The dialog is still built, and IsPlaying tells the outcome.
    if (audio != nullptr) m_playing = tesAudioManager::Get()->Play(audio, tesAudioManager::kReserved, 1.0f, 0.0f, 0);
    if (!m_playing) {
        LogError(hcDebug::Get(), "Audio preview: unable to load audio source %s", audioName.c_str());
        wxMessageBox("Error: Unable to load audio source", "Error", wxOK | wxICON_ERROR, parent);
    }
    SetSizer(sizer);
    Layout();
}

// Stops the whole reserved group, whatever was started in it, even if this dialog failed to play.
wxAudioPreviewDialog::~wxAudioPreviewDialog() { tesAudioManager::Get()->StopGroup(tesAudioManager::kReserved); }
