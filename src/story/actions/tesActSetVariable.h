#pragma once
// The two actions that change game memory without a script: "setvar" sets or modifies a global game
// variable with one of six operators, "setswitch" sets a switch variable On or Off or toggles it. Both run
// and go straight on, and change nothing unless the story plays.
#include "story/actions/tesAction.h"

#include <cstdint>
#include <string>

class ASVariant;

class tesActSetVariable : public tesAction
{
public:
    static constexpr const char* kType = "setvar";
    enum Operator : int32_t { Assign = 0, Add, Subtract, Multiply, Divide, Append };

    tesActSetVariable() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    std::string m_variable;
    std::string m_value;
    int32_t m_operator = Assign;
};

class tesActSetSwitch : public tesAction
{
public:
    static constexpr const char* kType = "setswitch";
    enum Operator : int32_t { Set = 0, Toggle };

    tesActSetSwitch() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    std::string m_variable;
    bool m_value = true;
    // The inspector's mirror of the value: 0 On, 1 Off.
    int32_t m_valueChoice = 0;
    int32_t m_operator = Set;

private:
    static void OnValueChoiceChanged(hcProperty* property, void* action);
};

// Shared by the variable actions: the story's game memory and whether the story plays.
namespace StoryVariables {
ASVariant* Get(const std::string& name, bool create);
bool IsPlaying();
// The target part of a summary: the placeholder when the name is empty, else the variable's icon and name.
std::string Target(const std::string& name, const char* placeholder);
} // namespace StoryVariables
