#pragma once
// The actions that change what a named object of the current scene shows: "change_anim" picks a sequence of
// an image's animation, "settext" replaces a text object's text (game variables expanded during play) and
// restarts its reveal, "setcolor" tints an object at once or by a colour fade that may hold the runner.
// Each previews its result in the editor.
#include "engine/core/hcColor.h"
#include "story/actions/PreviewedObject.h"
#include "story/actions/TargetedActions.h"

#include <string>

class hcTextBase;

class tesActChangeAnimation : public tesActManipulate
{
public:
    static constexpr const char* kType = "change_anim";

    tesActChangeAnimation() : tesActManipulate(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    // "object" and "sequence"; this kind never waits.
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    void CaptureFromTarget(tesObject* target) override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    std::string m_sequence;

private:
    static void OnSequenceEdited(hcProperty* property, void* action);

    PreviewedObject m_preview;
    std::string m_sequenceBefore;
};

class tesActSetText : public tesActManipulate
{
public:
    static constexpr const char* kType = "settext";

    tesActSetText() : tesActManipulate(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    // "object" and "phrase"; this kind never waits.
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    std::string m_phrase;

private:
    static void OnPhraseEdited(hcProperty* property, void* action);
    // The target's engine text object while a page is current, looked up afresh each time.
    hcTextBase* FindText() const;

    PreviewedObject m_preview;
    std::string m_textBefore;
};

class tesActSetColor : public tesActManipulate
{
public:
    static constexpr const char* kType = "setcolor";

    tesActSetColor();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    hcColor m_color{1, 1, 1, 1};
    bool m_fade = false;

private:
    PreviewedObject m_preview;
    hcColor m_colorBefore{1, 1, 1, 1};
};
