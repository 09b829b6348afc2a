/*
 * Turns two authored actions into changes of the story's game memory, one working on a variable's
 * text or number and one on an On/Off switch. Load and the inspector rows fill an action's fields,
 * Save and GetSummary read them back, and Execute applies them. Both Execute methods refuse an
 * empty name, check that the story plays and only then let StoryVariables::Get create the target.
 * The operator number of the first action indexes its symbol, name and summary tables, so these
 * must keep the order of its Operator enum.
 */
#include "story/actions/tesActSetVariable.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/ASVariant.h"
#include "story/actions/ActionRegistry.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"

namespace {

// Indexed by Operator: "*" stands at index 3, which is Multiply. Save writes these symbols and
// Load matches them, so changing one changes how stored markup is understood.
constexpr const char* kVariableOperatorSymbols[] = {"=", "+", "-", "*", "/", "&"};
constexpr const char* kVariableOperatorNames[] = {"Assign", "Add", "Subtract", "Multiply", "Divide", "Append"};

int32_t ReadVariableOperator(const std::string& symbol)
{
    // The search starts at Add because Assign is also the result for no match: "=", an empty text
    // and an unknown symbol all end there.
    for (int32_t op = tesActSetVariable::Add; op <= tesActSetVariable::Append; ++op)
        if (symbol == kVariableOperatorSymbols[op]) return op;
    return tesActSetVariable::Assign;
}

} // namespace

namespace StoryVariables {

// The result can be null, so callers test it. With create false a lookup leaves memory as it is,
// which is what reading a "$" reference needs.
ASVariant* Get(const std::string& name, bool create)
{
    return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, create);
}

bool IsPlaying()
{
    // Having no story access at all counts as not playing.
    const tesStoryAccess* story = tesStoryAccess::Get();
    return story != nullptr && story->IsPlaying();
}

std::string Target(const std::string& name, const char* placeholder)
{
    return name.empty() ? std::string(placeholder) : "#ICON:Variable##LINE[" + name + "]#END";
}

} // namespace StoryVariables

// ---------------------------------------------------------------------------------------------------------


void tesActSetVariable::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddString("Variable name", &m_variable, &tesAction::OnPropertyEdited, this);
    hcPropEnum* op = set->AddEnum("Operator", &m_operator, &tesAction::OnPropertyEdited, this);
    // Choices go in by enum order, so the row number the inspector stores in m_operator is the
    // Operator value itself.
    for (const char* name : kVariableOperatorNames) op->AddChoice(name);
    set->AddString("Value", &m_value, &tesAction::OnPropertyEdited, this);
}

bool tesActSetVariable::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_operator = ReadVariableOperator(xml->GetString("op"));
    m_variable = xml->GetString("variable");
    m_value = xml->GetString("value");
    return true;
}

bool tesActSetVariable::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // An operator outside the enum would index past the symbol table; it is written as "="
    // instead, and the member keeps its number.
    const int32_t op = m_operator >= Assign && m_operator <= Append ? m_operator : Assign;
    xml->SetString("op", kVariableOperatorSymbols[op]);
    xml->SetString("variable", m_variable);
    xml->SetString("value", m_value);
    return true;
}

void tesActSetVariable::Execute()
{
    if (m_variable.empty()) {
        ReportFailure("Variable name is undefined");
        return;
    }
    // A "$" reference names another variable; looking it up never creates it, and a missing one leaves
    // the text as written.
    std::string operand = m_value;
    // Only a leading "$" makes a reference. With bonus holding "5", the value "$bonus" gives the
    // operand "5", while "cost $5" is used as it stands.
    if (!m_value.empty() && m_value[0] == '$') {
        if (const ASVariant* source = StoryVariables::Get(m_value.substr(1), false)) operand = source->GetText();
    }
    // Stands before the creating lookup, so running the action outside play adds no variable to
    // memory.
    if (!StoryVariables::IsPlaying()) return;

    ASVariant* target = StoryVariables::Get(m_variable, true);
    if (target == nullptr) return;
    // The four arithmetic cases take the operand as a variant; Append and Assign use its text
    // directly, so "ab" with "c" appended becomes "abc".
    const ASVariant number(operand);
    switch (m_operator) {
    case Add: target->Add(number); break;
    case Subtract: target->Subtract(number); break;
    case Multiply: target->Multiply(number); break;
    case Divide: target->Divide(number); break;
    case Append: target->SetString(target->GetTextRef() + operand); break;
    default: target->SetString(operand); break;
    }
}

std::string tesActSetVariable::GetSummary() const
{
    // Rows follow the Operator enum. Subtract with value 5 on gold reads "Subtract #LINE[5]#END
    // from #ICON:Variable##LINE[gold]#END".
    static constexpr const char* kHeads[][2] = {{"Assign ", " to "},   {"Add ", " to "},     {"Subtract ", " from "},
                                                {"Multiply ", " to "}, {"Divide ", " from "}, {"Append ", " to "}};
    const int32_t op = m_operator >= Assign && m_operator <= Append ? m_operator : Assign;
    const std::string value = m_value.empty() ? std::string("(Nothing)") : m_value;
    // Built whole: a line cut at a byte limit could end inside a UTF-8 character, and such a line would
    // not display at all.
    return kHeads[op][0] + ("#LINE[" + value + "]#END") + kHeads[op][1] +
           StoryVariables::Target(m_variable, "variable ...");
}

// ---------------------------------------------------------------------------------------------------------


void tesActSetSwitch::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddString("Variable name", &m_variable, &tesAction::OnPropertyEdited, this);
    // The rebuilding callback is needed here because the operator decides whether the Value row
    // below exists.
    set->AddEnum("Operator", &m_operator, &tesAction::OnPropertyEditedRebuild, this)->AddChoice("Set")->AddChoice("Toggle");
    if (m_operator != Set) return;
    // The mirror is refreshed from m_value at each fill, before the row is bound to it. It runs
    // opposite to the bool: true is row 0, "On".
    m_valueChoice = m_value ? 0 : 1;
    set->AddEnum("Value", &m_valueChoice, &OnValueChoiceChanged, this)->AddChoice("On")->AddChoice("Off");
}

void tesActSetSwitch::OnValueChoiceChanged(hcProperty* property, void* action)
{
    if (action == nullptr) return;
    auto* self = static_cast<tesActSetSwitch*>(action);
    // The row has already written m_valueChoice; this carries it back into m_value, the field that
    // Save and Execute read.
    self->m_value = self->m_valueChoice == 0;
    tesAction::OnPropertyEditedRebuild(property, action);
}

bool tesActSetSwitch::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // Only the exact word "toggle" selects Toggle; any other text, "=" included, means Set.
    m_operator = xml->GetString("op") == "toggle" ? Toggle : Set;
    m_variable = xml->GetString("variable");
    m_value = xml->GetBool("value", true);
    return true;
}

bool tesActSetSwitch::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("op", m_operator == Toggle ? "toggle" : "=");
    xml->SetString("variable", m_variable);
    // Toggle takes no value, so none is written, and loading such an element gives m_value its
    // default of true.
    if (m_operator != Toggle) xml->SetString("value", m_value ? "true" : "false");
    return true;
}

void tesActSetSwitch::Execute()
{
    if (m_variable.empty()) {
        ReportFailure("Variable name is undefined");
        return;
    }
    if (!StoryVariables::IsPlaying()) return;
    ASVariant* target = StoryVariables::Get(m_variable, true);
    if (target == nullptr) return;
    // Toggle works from the variable's present value and ignores m_value.
    target->SetBool(m_operator == Toggle ? !target->ToBool() : m_value);
}

std::string tesActSetSwitch::GetSummary() const
{
    const std::string target = StoryVariables::Target(m_variable, "Switch ...");
    if (m_operator == Set) return target + " = #LINE[" + (m_value ? "On" : "Off") + "]#END";
    if (m_operator == Toggle) return "Toggle " + target;
    // Reached only when m_operator is neither Set nor Toggle.
    return "Switch ...";
}
