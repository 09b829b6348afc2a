#pragma once
// The "input" action: asks the player for a line of text and stores the answer in a game variable, or
// makes it the new name of a cast member. It does not wait in the runner's sense: the request itself
// returns only when the player has answered.
#include "story/actions/tesAction.h"

#include <cstdint>
#include <string>

class tesActTextEntry : public tesAction
{
public:
    static constexpr const char* kType = "input";
    enum Response : int32_t { StoreInVariable = 0, RenameActor = 1 };

    tesActTextEntry() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    std::string m_variable;
    std::string m_actor;
    std::string m_message;
    std::string m_default;
    bool m_allowEmpty = false;
    int32_t m_maxLength = 0;
    int32_t m_response = StoreInVariable;
};

// The "script" action: runs the statements written into it on the held script engine, whether or not the
// story plays.
class tesActExecuteScript : public tesAction
{
public:
    static constexpr const char* kType = "script";

    tesActExecuteScript() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    // The comment when there is one, else the whole code, as plain text.
    std::string GetSummary() const override { return m_comment.empty() ? m_code : m_comment; }

    std::string m_code;
    std::string m_comment;
};
