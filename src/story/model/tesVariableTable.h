#pragma once
// One level of the game memory: global variables by name and, apart from them, the variables of single scene
// objects. Variables are counted references (ASVariant), so a script that still holds one keeps it alive after
// the table lets go of it.
#include <cstdint>
#include <map>
#include <string>

class ASVariant;
class hcObject;
class hcXML;

// Which object's variables are meant: a story object's wrapper uid, or a bare engine object. A bare object's
// key holds its whole address (never a truncated one) and lies above every 32-bit uid; it means something
// only while that object exists.
class tesObjectRef
{
public:
    tesObjectRef() = default;
    static tesObjectRef FromUID(uint32_t uid) { return tesObjectRef(uid); }
    static tesObjectRef FromObject(const hcObject* object);

    bool IsNull() const { return !m_valid; }
    uint64_t GetKey() const { return m_key; }
    // Whether the key is a wrapper uid, which can be written to a file and read back.
    bool IsStorable() const { return m_key <= UINT32_MAX; }

private:
    explicit tesObjectRef(uint64_t key) : m_key(key), m_valid(true) {}
    uint64_t m_key = 0;
    bool m_valid = false;
};

class tesVariableTable
{
public:
    using Variables = std::map<std::string, ASVariant*>;
    using ObjectVariables = std::map<uint64_t, Variables>;

    // Lookup results of GetVariable and GetObjectVariable.
    enum Lookup { Absent = 0, Found = 1, Created = 2 };

    tesVariableTable() = default;
    // Copies every value (text and numbers) into fresh variants without observers.
    tesVariableTable(const tesVariableTable& other);
    tesVariableTable& operator=(const tesVariableTable&) = delete;
    ~tesVariableTable();

    int GetVariable(const std::string& name, ASVariant** out, bool create);
    int GetObjectVariable(const tesObjectRef& object, const std::string& name, ASVariant** out, bool create);
    bool RemoveVariable(const std::string& name);
    bool RemoveObjectVariable(const tesObjectRef& object, const std::string& name, bool all);
    void ClearObjectVariables();
    void Clear();

    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;

    const Variables& GetGlobals() const { return m_globals; }
    const ObjectVariables& GetObjects() const { return m_objects; }

private:
    static int Lookup(Variables& variables, const std::string& name, ASVariant** out, bool create);
    static void ReadVariables(hcXML* xml, Variables& variables);
    static void WriteVariables(hcXML* xml, const Variables& variables);
    static void ReleaseAll(Variables& variables);

    Variables m_globals;
    ObjectVariables m_objects;
};
