/*
 * Decodes the built-in PNG pictures into icons once and serves them by slot number or by name. The
 * constructor fills the slots first and then the name map from a fixed table. A lookup by name
 * goes through Find to a slot number and then through GetIcon, so an unknown name ends at slot 0.
 * The registry owns the icons, and callers receive plain pointers.
 */
#include "editor/app/IconRegistry.h"

#include "editor/app/ImageHandlers.h"

#include "editor/app/EditorPictures.h"

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <initializer_list>

namespace {

IconRegistry* g_icons = nullptr;

// One slot with the names that lead to it; "playbgm" and "Audio" both give slot 22.
struct NamedSlot
{
    int slot;
    std::initializer_list<const char*> names;
};

// Action type ids and object, story and layer kinds; "Prefab" has no icon.
const NamedSlot kNames[] = {
    {3, {"Border"}}, {4, {"Button"}}, {5, {"Actor"}}, {9, {"settext", "Text"}}, {11, {"Global"}},
    {12, {"Layer"}}, {14, {"Object"}}, {17, {"Image", "Texture"}}, {21, {"wait"}},
    {22, {"playbgm", "playsnd", "playvocal", "Audio"}}, {24, {"change_state", "Set", "CanvasSet"}},
    {25, {"Group"}}, {26, {"Canvas", "SmartCanvas"}}, {27, {"say"}}, {28, {"menu", "Menu"}}, {29, {"Chapter"}},
    {30, {"Page"}}, {35, {"exit"}}, {42, {"thread", "Thread"}}, {45, {"script"}}, {48, {"showhide"}},
    {58, {"SystemText"}}, {59, {"move"}}, {60, {"fade"}}, {65, {"if"}}, {69, {"showat"}},
    {70, {"stopbgm", "stopvocal", "stopsnd"}}, {71, {"shake-scene", "shake"}}, {72, {"label"}}, {73, {"goto"}},
    {74, {"goto-label"}}, {76, {"input"}}, {80, {"playvideo", "Video"}}, {81, {"stopvideo"}},
    {86, {"change_anim"}}, {87, {"Hotspot"}}, {88, {"transform"}}, {89, {"resize"}}, {90, {"rotate"}},
    {91, {"scale"}}, {92, {"actor-enter"}}, {93, {"actor-leave"}}, {94, {"actor-rename"}}, {98, {"mirror"}},
    {99, {"flip"}}, {100, {"seekvideo"}}, {101, {"camera", "reset-camera"}}, {103, {"Screen"}},
    {113, {"setswitch"}}, {114, {"setcolor"}}, {115, {"setvar", "Variable"}}, {118, {"Slider"}},
    {119, {"ScrollCanvas"}}, {128, {"background", "Background"}},
};

} // namespace

IconRegistry* IconRegistry::Get()
{
    if (g_icons == nullptr) g_icons = new IconRegistry();
    return g_icons;
}

void IconRegistry::DestroyInstance()
{
    delete g_icons;
    g_icons = nullptr;
}

IconRegistry::IconRegistry()
{
    // The image handlers must be in place before the first SetIcon, which needs the PNG one to
    // decode its data.
    EnsureImageHandlers();
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (kIconPictures[slot].size != 0) SetIcon(slot, kIconPictures[slot].data, kIconPictures[slot].size);
    // The actor slot shows the same picture as slot 83.
    SetIcon(5, kIconPictures[83].data, kIconPictures[83].size);
    // Should a name appear under two slots, the later table entry would win.
    for (const NamedSlot& entry : kNames)
        for (const char* name : entry.names) m_names[name] = entry.slot;
}

// Defined here because destroying the icon pointers needs the full wxIcon type, which the header
// only declares.
IconRegistry::~IconRegistry() = default;

const wxIcon* IconRegistry::GetIcon(int slot) const
{
    // The range check also covers numbers passed in by callers such as IconBitmap, which does no
    // check of its own.
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return m_icons[slot].get();
}

int IconRegistry::Find(const std::string& name) const
{
    const auto it = m_names.find(name);
    return it == m_names.end() ? 0 : it->second;
}

const wxIcon* IconRegistry::GetIconByName(const std::string& name) const { return GetIcon(Find(name)); }

wxBitmap IconBitmap(int slot)
{
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(slot)) return wxBitmap(*icon);
    wxImage blank(16, 16);
    // The new alpha channel starts opaque, so every pixel is set to 0 below.
    blank.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) blank.SetAlpha(x, y, 0);
    return wxBitmap(blank);
}

// Replacing an icon deletes the old one, so a pointer that GetIcon gave out earlier for this slot
// must not be used afterwards.
bool IconRegistry::SetIcon(int slot, const unsigned char* data, size_t size)
{
    if (slot < 0 || slot >= kSlotCount) return false;
    // Emptied before the data is checked, so each failure after this point leaves the slot without
    // an icon.
    m_icons[slot].reset();
    if (data == nullptr || size == 0) return false;
    // Silences wxWidgets' log messages until the function returns; a bad picture is reported by
    // the result alone.
    wxLogNull quiet;
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return false;
    auto icon = std::make_unique<wxIcon>();
    icon->CopyFromBitmap(wxBitmap(image, 32));
    // Stored only after decoding and conversion, so a slot never holds a half-made icon.
    m_icons[slot] = std::move(icon);
    return true;
}
