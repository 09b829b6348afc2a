#pragma once
// A named script source of the project (the text an author writes), kept and owned by the script engine.
#include <string>
#include <utility>

class hcXML;

class hcScriptModule
{
public:
    hcScriptModule() = default;
    hcScriptModule(std::string name, std::string body) : m_name(std::move(name)), m_body(std::move(body)) {}
    ~hcScriptModule() = default;

    // Reads "name" and the text of the child "Body"; a missing child gives an empty body.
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
