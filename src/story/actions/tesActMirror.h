#pragma once
// "mirror" and "flip": turn an image-like object over by toggling its horizontal mirror or vertical flip.
// They never wait; two on one object cancel out.
#include "story/actions/TargetedActions.h"

#include <string>

class hcFlipable;

class tesActMirror : public tesActManipulate
{
public:
    static constexpr const char* kType = "mirror";

    tesActMirror() : tesActManipulate(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    // "object" only.
    bool Load(hcXML* xml) override { return tesActManipulate::Load(xml); }
    bool Save(hcXML* xml) override { return tesActManipulate::Save(xml); }
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Mirror", "Mirror object ..."); }

protected:
    virtual void Toggle(hcFlipable& object) const;

private:
    // The object the preview toggled, by uid, so that only it is toggled back, once.
    int32_t m_previewUid = 0;
    bool m_previewed = false;
};

class tesActFlip : public tesActMirror
{
public:
    static constexpr const char* kType = "flip";

    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override { return TargetSummary(m_target, "Flip", "Flip object ..."); }

protected:
    void Toggle(hcFlipable& object) const override;
};
