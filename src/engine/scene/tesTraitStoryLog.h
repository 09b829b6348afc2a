#pragma once
// Shows the story log of the current page in its text object, as a backlog: every line the reader has seen
// there, in order, in one of three formats. It follows the log only when attached while the story plays.
#include "engine/scene/tesTraitStoryState.h"

#include <string>
#include <vector>

struct tesStoryLine;

class tesTraitStoryLog : public tesTraitStoryState
{
public:
    enum Format { NameColonPhrase = 0, NameLinePhrase = 1, Custom = 2 };

    bool ExposeProperties(hcPropertySet* set) override;
    std::string GetTypeName() const override { return "ShowLog"; }
    std::string GetDisplayName() const override { return "Show story log"; }
    void OnAttach(hcObject* target, bool loaded) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;
    bool CanAttachTo(hcObject* object) override;

    void OnStoryLogChanged() override { Refresh(); }

    // Sets the target's text from the current page's log; nothing without a target or without lines logged.
    void Refresh() override;
    // The backlog text of the lines in this trait's format.
    std::string Compose(const std::vector<tesStoryLine>& lines) const;

    int32_t GetFormat() const { return m_format; }
    void SetFormat(int32_t format) { m_format = format; }
    const std::string& GetCustom() const { return m_custom; }
    const std::string& GetCustomUnnamed() const { return m_customUnnamed; }
    void SetCustom(const std::string& named, const std::string& unnamed)
    {
        m_custom = named;
        m_customUnnamed = unnamed;
    }

private:
    void AddFormatRows(hcPropertySet* set, const std::string& label);
    static void OnFormatChanged(hcProperty* property, void* trait);

    std::string m_custom = "[name]: [phrase]\n\n";
    std::string m_customUnnamed = "[phrase]\n\n";
    int32_t m_format = NameColonPhrase;
};
