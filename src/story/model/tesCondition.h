#pragma once
// A condition is a small tree of tests on game variables. A node holds when its own test holds or, failing
// that, when it has children and every one of them holds. Branches and menu options own a "null" root whose
// children are the top-level tests.
#include "engine/core/CatalogueTexts.h"
#include "engine/core/properties/hcPropertyOwner.h"

#include <cstdint>
#include <string>
#include <vector>

class hcXML;

class tesCondition : public hcPropertyOwner
{
public:
    // Files nest conditions no deeper than this; a deeper tree fails to load (with a log line) so that loading
    // cannot exhaust the stack.
    static constexpr int MaxDepth = 64;

    tesCondition() = default;
    // Clones the source's children (not its own settings, which the derived copy takes).
    tesCondition(const tesCondition& other);
    tesCondition& operator=(const tesCondition&) = delete;

    void FillPropertySet(hcPropertySet* set) override;
    virtual ~tesCondition();
    // Replaces the children with the "Condition" elements under the cursor; unknown types are skipped.
    // False without a document or when the elements nest deeper than MaxDepth.
    virtual bool Load(hcXML* xml);
    virtual bool Save(hcXML* xml);
    virtual std::string GetTypeName() const = 0;
    virtual std::string GetDisplayName() const = 0;
    virtual std::string GetSummary() const = 0;
    virtual bool IsValid() const { return true; }
    virtual bool EvaluateSelf() const = 0;
    virtual void CopyTo(tesCondition* target) const = 0;

    bool Evaluate() const;
    void AddCondition(tesCondition* child);
    // True only when the child was found and deleted.
    bool RemoveCondition(tesCondition* child, bool remove);
    void DeleteChildren();
    // A node of the same kind with the same settings and cloned children; null for an unregistered kind.
    tesCondition* Clone() const;

    const std::vector<tesCondition*>& GetChildren() const { return m_children; }
    tesCondition* GetParent() const { return m_parent; }

private:
    int GetDepth() const;
    void CloneChildrenFrom(const tesCondition& other);

    std::vector<tesCondition*> m_children;
    tesCondition* m_parent = nullptr;
};

class tesNullCondition : public tesCondition
{
public:
    static constexpr const KindCatalogueText& kTexts = ConditionText("null");
    std::string GetTypeName() const override { return kTexts.id; }
    std::string GetDisplayName() const override { return kTexts.name; }
    std::string GetSummary() const override { return "Null"; }
    bool EvaluateSelf() const override { return false; }
    void CopyTo(tesCondition* target) const override { (void)target; }
};

// Compares a global game variable with a literal or, for a value "$name", with another variable. Lookups
// never create variables.
class tesGameMemoryCondition : public tesCondition
{
public:
    enum Operator : int32_t {
        Equal = 0,
        NotEqual,
        Greater,
        GreaterOrEqual,
        Less,
        LessOrEqual,
        IsTrue,
        IsFalse,
        Defined,
        NotDefined,
        Undefined
    };

    static std::string OperatorSymbol(int32_t code);
    static std::string OperatorPhrase(int32_t code);
    // Exact, case-sensitive; anything else is Undefined.
    static int32_t ParseOperator(const std::string& symbol);

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    static constexpr const KindCatalogueText& kTexts = ConditionText("mem");
    std::string GetTypeName() const override { return kTexts.id; }
    std::string GetDisplayName() const override { return kTexts.name; }
    std::string GetSummary() const override;
    bool IsValid() const override { return !m_variable.empty(); }
    bool EvaluateSelf() const override;
    void CopyTo(tesCondition* target) const override;

    const std::string& GetVariable() const { return m_variable; }
    void SetVariable(const std::string& name) { m_variable = name; }
    int32_t GetOperator() const { return m_operator; }
    void SetOperator(int32_t code) { m_operator = code; }
    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

private:
    std::string m_variable;
    int32_t m_operator = Equal;
    std::string m_value;
};
