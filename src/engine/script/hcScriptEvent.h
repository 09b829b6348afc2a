#pragma once
// One script function that a page, an object or the application runs when something happens to it.
// It binds to the function after a successful build and is unbound again when the function fails.
#include <cstdint>
#include <string>

class hcScriptEvent
{
public:
    hcScriptEvent() = default;
    virtual ~hcScriptEvent() = default;

    virtual bool Bind() = 0;
    virtual void Unbind() = 0;

    bool IsBound() const { return m_bound; }
    int32_t GetFunctionId() const { return m_functionId; }
    void SetDeclaration(const std::string& declaration) { m_declaration = declaration; }
    const std::string& GetDeclaration() const { return m_declaration; }

protected:
    std::string m_declaration;
    int32_t m_functionId = -1;
    bool m_bound = false;
};
