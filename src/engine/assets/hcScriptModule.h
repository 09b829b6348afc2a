#pragma once
// A project script: the unit in which the script engine keeps the project's scripts (name and source).
#include <string>

class hcXML;

class hcScriptModule
{
public:
    hcScriptModule() = default;
    ~hcScriptModule() = default;

    // Name from "name"; the body from the "Body" child's text (empty without one).
    bool Load(hcXML* xml);
    // Writes "name" and a "Body" child holding the body as a plain text node.
    bool Save(hcXML* xml) const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetBody() const { return m_body; }
    void SetBody(const std::string& body) { m_body = body; }

private:
    std::string m_name;
    std::string m_body;
};
