#pragma once
// A hint row: a short explanatory text, optionally linked to a help page. The text is not its value.
#include "engine/core/properties/hcPropNoValue.h"

class tesPropMessage : public hcPropNoValue
{
public:
    // Help topics: 0 none, 1 text objects for dialogue, 2 missing audio, 3 missing menus, 4 actors.
    enum HelpTopic : int32_t { HELP_NONE = 0, HELP_DIALOGUE_TEXT = 1, HELP_MISSING_AUDIO = 2, HELP_MISSING_MENUS = 3, HELP_ACTORS = 4 };

    // The name of a hint row is always empty.
    tesPropMessage(const std::string& text, int32_t lineCount, int32_t helpTopic)
        : hcPropNoValue(std::string()), m_text(text), m_lineCount(lineCount), m_helpTopic(helpTopic)
    {
    }

    hcProperty* Clone() const override { return WithClonedBinding(new tesPropMessage(*this)); }
    int32_t GetType() const override { return PROPERTY_MESSAGE; }

    const std::string& GetText() const { return m_text; }
    // The hint is line count x 12 + 16 pixels high.
    int32_t GetLineCount() const { return m_lineCount; }
    int32_t GetHelpTopic() const { return m_helpTopic; }

protected:
    tesPropMessage(const tesPropMessage&) = default;

private:
    std::string m_text;
    int32_t m_lineCount;
    int32_t m_helpTopic;
};
