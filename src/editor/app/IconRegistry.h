#pragma once
// The editor's shared small pictures: 129 numbered slots (16 x 16, slot 62 32 x 32; slots 0, 64, 104, 107,
// 109, 111 and 112 empty) and a map from action type ids and object, story and layer kinds to slot numbers.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

class wxBitmap;
class wxIcon;

class IconRegistry
{
public:
    static constexpr int kSlotCount = 129;
    // Slots with a meaning of their own to callers.
    static constexpr int kProgramIcon = 110;
    static constexpr int kBlankCursor = 102;
    static constexpr int kNovelProperties = 61;

    static IconRegistry* Get();
    static void DestroyInstance();
    ~IconRegistry();

    // The icon of a slot; none for an empty slot and for any number outside 0 to 128.
    const wxIcon* GetIcon(int slot) const;
    // The slot of a name (case-sensitive), 0 when the map lacks it.
    int Find(const std::string& name) const;
    const wxIcon* GetIconByName(const std::string& name) const;
    // Replaces a slot's icon by one made from PNG data; false (slot emptied) when the data is no picture.
    bool SetIcon(int slot, const unsigned char* data, size_t size);

private:
    IconRegistry();

    std::unique_ptr<wxIcon> m_icons[kSlotCount];
    std::map<std::string, int> m_names;
};

// A slot's icon as a bitmap for tools, menu items and tabs; a transparent 16 x 16 picture for an empty slot,
// since a tool needs a picture.
wxBitmap IconBitmap(int slot);
