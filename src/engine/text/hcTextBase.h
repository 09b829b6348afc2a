#pragma once
// Base of every text scene object: the text as set and as shown, the layout switches (wrap, trim,
// alignments) and the reveal animation that shows a text character by character. Laying out and drawing
// belong to the kinds, reached through the virtual operations below.
#include "engine/core/Conversions.h"
#include "engine/scene/hcObject.h"

#include <string>

class hcTextBase : public hcObject
{
public:
    enum RevealType { RevealNone = 0, RevealTypewriter = 1, RevealSimpleFade = 2, RevealSmoothFade = 3 };

    hcTextBase(hcObject* parent, const std::string& name);

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "TextBase"; }
    void Update(float seconds) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;

    virtual hcRectF MeasureText(const std::u16string& text) = 0;
    virtual void OnTextChanged(bool force) { (void)force; }
    virtual void OnTextAppended(bool force) { (void)force; }
    virtual void ShowAllCharacters() {}
    // The story layer expands variable references in the displayed text here.
    virtual void SetDynamicText(std::string& displayed) { (void)displayed; }
    // Forgets text appended after the text, before the text is replaced; nothing for kinds that keep none.
    virtual void ClearTextList() {}

    void SetText(const std::string& text, bool force);
    void AppendText(const std::string& text, bool asParagraph, bool force);
    const std::string& GetText() const { return m_sourceText; }
    const std::string& GetDisplayedText() const { return m_displayedText; }

    void RestartAnimation(bool force);
    void ResumeAnimation();
    void FinishAnimation();

    void SetAlignX(int align);
    void SetAlignY(int align);
    int GetAlignX() const { return m_alignX; }
    int GetAlignY() const { return m_alignY; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    void SetTrim(bool trim) { m_trim = trim; }
    bool GetWrap() const { return m_wrap; }
    bool GetTrim() const { return m_trim; }

    void SetRevealType(int type) { m_revealType = type; }
    int GetRevealType() const { return m_revealType; }
    void SetRevealSpeed(float speed) { m_revealSpeed = speed; }
    float GetRevealSpeed() const { return m_revealSpeed; }
    bool IsRevealRunning() const { return m_revealRunning; }
    float GetRevealProgress() const { return m_revealProgress; }
    void SetRevealProgress(float progress) { m_revealProgress = progress; }
    int GetSmoothWindow() const { return m_smoothWindow; }
    void SetSmoothWindow(int window) { m_smoothWindow = window < 1 ? 1 : window; }

protected:
    // Resolves a pivot given in percent against the current size again.
    void ResolveRelativePivot();
    // The rows of the group "Text" (without the title).
    void FillTextProperties(hcPropertySet* set);
    static void OnTextEdited(hcProperty* property, void* object);
    static void OnLayoutEdited(hcProperty* property, void* object);

    std::string m_sourceText;
    std::string m_displayedText;
    bool m_wrap = false;
    bool m_trim = false;
    int m_alignX = 0;
    int m_alignY = 0;
    bool m_fillingProperties = false;
    bool m_revealRunning = false;
    int m_revealType = RevealNone;
    float m_revealProgress = 0.0f;
    float m_revealSpeed = 20.0f;
    int m_smoothWindow = 5;
};
