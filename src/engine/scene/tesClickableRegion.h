#pragma once
// An invisible rectangle of a page that performs its events while the story plays: when the cursor enters it,
// leaves it, or the left button is released over it. While the story is not playing it is drawn as a
// translucent blue rectangle with its name centred on it, so that the author can place it.
#include "engine/input/hcMouseListener.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/tesActionEvent.h"

class hcSystemText;

class tesClickableRegion : public hcObject, public hcMouseListener
{
public:
    tesClickableRegion(hcObject* parent, const std::string& name);
    ~tesClickableRegion() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Hotspot"; }
    void Render() override;
    void SetName(const std::string& name) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void Draw() override;
    void Rebuild() override;

    // Each performs its event while the story plays and answers whether the story plays; the region may be
    // gone when they return true.
    virtual bool OnMouseEnter();
    virtual bool OnMouseLeave();
    virtual bool OnClick();

    void OnLeftUp(hcMouseEvent& event) override;
    void OnMouseMove(hcMouseEvent& event) override;

    static void OnNameEdited(hcProperty* property, void* object);

    bool IsEditing() const { return m_editing; }
    // The editor sets it when the author inserts a new region; loading sets it from the play state.
    void SetEditing(bool editing) { m_editing = editing; }
    bool IsHovered() const { return m_hovered; }
    hcSystemText* GetCaption() const { return m_caption; }
    tesActionEvent& GetEnterEvent() { return m_enterEvent; }
    tesActionEvent& GetLeaveEvent() { return m_leaveEvent; }
    tesActionEvent& GetClickEvent() { return m_clickEvent; }

private:
    static bool Perform(const tesActionEvent& event);
    void ResetRegionGeometry();

    tesActionEvent m_enterEvent;
    tesActionEvent m_leaveEvent;
    tesActionEvent m_clickEvent;
    hcSystemText* m_caption = nullptr;
    bool m_editing = false;
    bool m_hovered = false;
};

// The creator registered for the tag "Hotspot".
hcObject* CreateClickableRegion();
