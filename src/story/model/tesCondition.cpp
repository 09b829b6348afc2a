/*
 * Builds, stores and evaluates trees of conditions. The base class handles the tree: it owns the
 * children, loads and saves them recursively, and combines their results, while a concrete kind
 * supplies its own test and settings. Loading and cloning both create nodes by type name through
 * ConditionRegistry and attach them with AddCondition, which sets the parent link that the depth
 * limit relies on. The game variable test looks its variables up in the project's game memory at
 * each evaluation, so it holds no pointers to them.
 */
#include "story/model/tesCondition.h"
#include "engine/core/properties/hcPropertyNotifier.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/script/ASVariant.h"
#include "story/model/ConditionRegistry.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The symbol is what files store, the phrase goes into summaries and the choice is shown in the
// property list.
struct OperatorTexts
{
    const char* symbol;
    const char* phrase;
    const char* choice;
};

// A row's position is its Operator code, so rows must keep the order of the enum: code 6, IsTrue,
// is the row with symbol "1". Undefined is 10, one past the last row, and so has no texts here.
constexpr OperatorTexts kOperators[] = {
    {"==", "is equal to", "Is equal"},
    {"!=", "is not equal to", "Is not equal"},
    {">", "is greather than", "Greater than"},
    {">=", "is greater than or equal to", "Greater than or equal"},
    {"<", "is less than", "Less than"},
    {"<=", "is less than or equal to", "Less than or equal"},
    {"1", "is true", "Is True or On"},
    {"0", "is false", "Is False or Off"},
    {"def", "is defined", "Defined"},
    {"!def", "is not defined", "Not defined"},
};
constexpr int32_t kOperatorCount = 10;

ASVariant* FindGlobal(const std::string& name)
{
    return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
}

// Orderings with a NaN on either side are false.
bool Compare(int32_t code, float left, float right)
{
    if (std::isnan(left) || std::isnan(right)) return false;
    switch (code) {
    case tesGameMemoryCondition::Greater: return left > right;
    case tesGameMemoryCondition::GreaterOrEqual: return left >= right;
    case tesGameMemoryCondition::Less: return left < right;
    case tesGameMemoryCondition::LessOrEqual: return left <= right;
    default: return false;
    }
}

// Equality compares the texts exactly, not as numbers, so "1" and "1.0" differ. The orderings go
// through Compare and use numbers.
bool CompareTexts(int32_t code, const std::string& left, const std::string& right)
{
    if (code == tesGameMemoryCondition::Equal) return left == right;
    if (code == tesGameMemoryCondition::NotEqual) return left != right;
    return false;
}

// The operator decides whether FillPropertySet offers a "Value" entry, so a change concerns the
// whole set and not just this property.
void OnOperatorChanged(hcProperty* property, void* userData)
{
    (void)userData;
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

} // namespace

tesCondition::tesCondition(const tesCondition& other) : hcPropertyOwner(other) { CloneChildrenFrom(other); }

tesCondition::~tesCondition()
{
    // The derived part is already destroyed at this point, so a listener may use the pointer to
    // recognise the node but must not call its pure virtual methods. The parent's list is not
    // touched either: a child that is still attached is deleted through RemoveCondition or
    // DeleteChildren.
    hcPropertyNotifier::AnnounceDestroyed(this);
    DeleteChildren();
}

void tesCondition::FillPropertySet(hcPropertySet* set)
{
    if (set != nullptr) set->AddTitle(GetDisplayName());
}

bool tesCondition::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    DeleteChildren();
    if (!xml->EnterChild("Condition")) return true;
    // Checked only once a child element is found, so a node at depth 64 still loads if it has no
    // children. The root has depth 0.
    if (GetDepth() >= MaxDepth) {
        xml->Leave();
        LogError(hcDebug::Get(), "Conditions nested deeper than %d levels are not loaded", MaxDepth);
        return false;
    }
    bool loaded = true;
    do {
        tesCondition* child = ConditionRegistry::Create(xml->GetString("type"));
        // In a do-while loop, continue jumps to the loop test, so the next sibling is still
        // visited.
        if (child == nullptr) continue;
        // Attached before it loads, because GetDepth counts the parent links. A child that fails
        // to load therefore stays in the tree, and the failure is passed up.
        AddCondition(child);
        loaded = child->Load(xml);
    } while (loaded && xml->NextSibling("Condition"));
    xml->Leave();
    return loaded;
}

bool tesCondition::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (tesCondition* child : m_children) {
        xml->AddChild("Condition");
        xml->SetString("type", child->GetTypeName());
        child->Save(xml);
        xml->Leave();
    }
    return true;
}

// The node's own test is joined by "or" to the "and" of its children. A null root with children A
// and B, where B has children C and D, holds when A and (B or (C and D)) holds.
bool tesCondition::Evaluate() const
{
    if (EvaluateSelf()) return true;
    // Without this line a failed test with no children would count as true, and so would an empty
    // null root.
    if (m_children.empty()) return false;
    bool all = true;
    // Every child is evaluated, even after one was false.
    for (const tesCondition* child : m_children) all = child->Evaluate() && all;
    return all;
}

void tesCondition::AddCondition(tesCondition* child)
{
    if (child == nullptr) return;
    child->m_parent = this;
    m_children.push_back(child);
}

// Without `remove` the child is detached and belongs to the caller. Its parent link is cleared, so
// it counts as a root from then on.
bool tesCondition::RemoveCondition(tesCondition* child, bool remove)
{
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end()) return false;
    m_children.erase(found);
    child->m_parent = nullptr;
    if (!remove) return false;
    delete child;
    return true;
}

void tesCondition::DeleteChildren()
{
    // The list is emptied before the first delete, because each child announces its destruction
    // and a listener that looks at this node must not find deleted pointers.
    std::vector<tesCondition*> children;
    children.swap(m_children);
    for (tesCondition* child : children) delete child;
}

tesCondition* tesCondition::Clone() const
{
    tesCondition* copy = ConditionRegistry::Create(GetTypeName());
    if (copy == nullptr) return nullptr;
    CopyTo(copy);
    copy->CloneChildrenFrom(*this);
    return copy;
}

int tesCondition::GetDepth() const
{
    int depth = 0;
    for (const tesCondition* node = m_parent; node != nullptr; node = node->m_parent) ++depth;
    return depth;
}

void tesCondition::CloneChildrenFrom(const tesCondition& other)
{
    // Clone gives null for an unregistered kind and AddCondition ignores null, so such a child is
    // left out of the copy together with its subtree.
    for (const tesCondition* child : other.m_children) AddCondition(child->Clone());
}

std::string tesGameMemoryCondition::OperatorSymbol(int32_t code)
{
    if (code < 0 || code >= kOperatorCount) return "(undefined)";
    return kOperators[code].symbol;
}

std::string tesGameMemoryCondition::OperatorPhrase(int32_t code)
{
    if (code < 0 || code >= kOperatorCount) return "(undefined)";
    return kOperators[code].phrase;
}

int32_t tesGameMemoryCondition::ParseOperator(const std::string& symbol)
{
    for (int32_t code = 0; code < kOperatorCount; ++code)
        if (symbol == kOperators[code].symbol) return code;
    // OperatorSymbol writes "(undefined)" for this code, which matches no row, so an undefined
    // operator stays undefined after saving and loading.
    return Undefined;
}

void tesGameMemoryCondition::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesCondition::FillPropertySet(set);
    set->AddString("Variable name", &m_variable);
    hcPropEnum* choice = set->AddEnum("Operator", &m_operator, &OnOperatorChanged);
    for (const OperatorTexts& texts : kOperators) choice->AddChoice(texts.choice);
    if (m_operator <= LessOrEqual) set->AddString("Value", &m_value);
}

bool tesGameMemoryCondition::Load(hcXML* xml)
{
    // The base call returns with the cursor back on this element, so the attributes below are its
    // own. If the children fail to load, the settings keep their old values.
    if (!tesCondition::Load(xml)) return false;
    m_operator = ParseOperator(xml->GetString("op"));
    m_variable = xml->GetString("variable");
    m_value = xml->GetString("value");
    return true;
}

bool tesGameMemoryCondition::Save(hcXML* xml)
{
    if (!tesCondition::Save(xml)) return false;
    xml->SetString("op", OperatorSymbol(m_operator));
    xml->SetString("variable", m_variable);
    xml->SetString("value", m_value);
    return true;
}

std::string tesGameMemoryCondition::GetSummary() const
{
    const std::string name = m_variable.empty() ? "(Undefined)" : "$" + m_variable;
    std::string summary = name + " " + OperatorPhrase(m_operator);
    if (m_operator > LessOrEqual) return summary;
    return summary + " " + m_value;
}

bool tesGameMemoryCondition::EvaluateSelf() const
{
    if (m_variable.empty()) return false;
    const ASVariant* variable = FindGlobal(m_variable);
    // The two existence tests come before the null check below, which makes every other operator
    // false for a missing variable, including NotEqual and IsFalse.
    if (m_operator == NotDefined) return variable == nullptr;
    if (m_operator == Defined) return variable != nullptr;
    if (variable == nullptr) return false;
    if (m_operator == IsTrue) return variable->ToBool();
    if (m_operator == IsFalse) return !variable->ToBool();

    // A value "$gold" is compared with the variable "gold". If that one does not exist the test is
    // false, even for NotEqual.
    if (!m_value.empty() && m_value[0] == '$') {
        const ASVariant* other = FindGlobal(m_value.substr(1));
        if (other == nullptr) return false;
        if (m_operator <= NotEqual) return CompareTexts(m_operator, variable->GetTextRef(), other->GetTextRef());
        return Compare(m_operator, variable->GetNumber(), other->GetNumber());
    }
    if (m_operator <= NotEqual) return CompareTexts(m_operator, variable->GetTextRef(), m_value);
    float numbers[4] = {0, 0, 0, 0};
    ASVariant::ParseNumbers(m_value, numbers);
    // Only the first number of the value counts. An Undefined operator also ends up here and gets
    // false from Compare's default case.
    return Compare(m_operator, variable->GetNumber(), numbers[0]);
}

void tesGameMemoryCondition::CopyTo(tesCondition* target) const
{
    auto* memory = dynamic_cast<tesGameMemoryCondition*>(target);
    if (memory == nullptr) return;
    memory->m_variable = m_variable;
    memory->m_operator = m_operator;
    memory->m_value = m_value;
}
