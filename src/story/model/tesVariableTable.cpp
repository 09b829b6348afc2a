/*
 * Keeps named script variants in one global map and in one map per object key, and reads and
 * writes both as XML. The global and the per-object calls share Lookup, which finds or creates a
 * variant in whichever map it is given. The table holds a reference to its variants and gives it
 * up through Release, after the entry has left the map. Loading replaces the whole contents, and
 * saving leaves out objects that are known only by address.
 */
#include "story/model/tesVariableTable.h"

#include "engine/core/hcXML.h"
#include "engine/script/ASVariant.h"

// An address of 0x1000 becomes key 0x8000000000001000, which Save recognises as a bare object
// because it exceeds UINT32_MAX.
tesObjectRef tesObjectRef::FromObject(const hcObject* object)
{
    if (object == nullptr) return {};
    // Bit 63 keeps bare objects apart from the 32-bit uids; user-space addresses never reach it.
    return tesObjectRef((uint64_t{1} << 63) | static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)));
}

namespace {
void CopyInto(const tesVariableTable::Variables& from, tesVariableTable::Variables& to)
{
    // Each variant is duplicated, so the two tables share none. The target must be empty: emplace
    // would drop the new pointer if the name were already there.
    for (const auto& [name, variant] : from) to.emplace(name, new ASVariant(*variant));
}
} // namespace

tesVariableTable::tesVariableTable(const tesVariableTable& other)
{
    CopyInto(other.m_globals, m_globals);
    for (const auto& [key, variables] : other.m_objects) CopyInto(variables, m_objects[key]);
}

tesVariableTable::~tesVariableTable() { Clear(); }

void tesVariableTable::ReleaseAll(Variables& variables)
{
    // Taken out of the map first: a variant's destruction tells its observers, who may look the table up.
    Variables dropped;
    dropped.swap(variables);
    for (auto& [name, variant] : dropped) variant->Release();
}

int tesVariableTable::Lookup(Variables& variables, const std::string& name, ASVariant** out, bool create)
{
    auto found = variables.find(name);
    if (found != variables.end()) {
        // The caller borrows this pointer; no reference is added for it. On Absent, out is left
        // untouched.
        if (out != nullptr) *out = found->second;
        return Found;
    }
    if (!create) return Absent;
    ASVariant* variant = new ASVariant();
    variables.emplace(name, variant);
    if (out != nullptr) *out = variant;
    return Created;
}

int tesVariableTable::GetVariable(const std::string& name, ASVariant** out, bool create)
{
    return Lookup(m_globals, name, out, create);
}

int tesVariableTable::GetObjectVariable(const tesObjectRef& object, const std::string& name, ASVariant** out, bool create)
{
    if (object.IsNull()) return Absent;
    auto table = m_objects.find(object.GetKey());
    if (table == m_objects.end()) {
        // A plain query must not leave an empty map behind for the object.
        if (!create) return Absent;
        table = m_objects.emplace(object.GetKey(), Variables()).first;
    }
    return Lookup(table->second, name, out, create);
}

bool tesVariableTable::RemoveVariable(const std::string& name)
{
    auto found = m_globals.find(name);
    if (found == m_globals.end()) return false;
    ASVariant* variant = found->second;
    // Erased before Release, so an observer that looks the name up during the variant's
    // destruction no longer finds it.
    m_globals.erase(found);
    variant->Release();
    return true;
}

bool tesVariableTable::RemoveObjectVariable(const tesObjectRef& object, const std::string& name, bool all)
{
    if (object.IsNull()) return false;
    auto table = m_objects.find(object.GetKey());
    if (table == m_objects.end()) return false;
    // The name is ignored here, and the result is true even if the object's map was already empty.
    if (all) {
        Variables dropped;
        dropped.swap(table->second);
        m_objects.erase(table);
        ReleaseAll(dropped);
        return true;
    }
    auto found = table->second.find(name);
    if (found == table->second.end()) return false;
    ASVariant* variant = found->second;
    table->second.erase(found);
    variant->Release();
    return true;
}

void tesVariableTable::ClearObjectVariables()
{
    ObjectVariables dropped;
    dropped.swap(m_objects);
    for (auto& [key, variables] : dropped) ReleaseAll(variables);
}

void tesVariableTable::Clear()
{
    ReleaseAll(m_globals);
    ClearObjectVariables();
}

void tesVariableTable::ReadVariables(hcXML* xml, Variables& variables)
{
    if (!xml->EnterChild("Variable")) return;
    do {
        const std::string name = xml->GetString("name");
        // In a do-while loop, continue jumps to the condition, so a nameless element is skipped
        // and the cursor still advances.
        if (name.empty()) continue;
        ASVariant* variant = nullptr;
        // A repeated name gets the existing variant back, so the last text read wins.
        Lookup(variables, name, &variant, true);
        *variant = ASVariant(xml->GetText());
    } while (xml->NextSibling("Variable"));
    xml->Leave();
}

bool tesVariableTable::Load(hcXML* xml)
{
    // Runs before the cursor check, so a failed load also leaves the table empty.
    Clear();
    if (xml == nullptr || !xml->HasCursor()) return false;
    ReadVariables(xml, m_globals);
    if (!xml->EnterChild("Object")) return true;
    do {
        // The uid is written as a signed decimal; its 32 bits are the wrapper's uid.
        const uint32_t uid = static_cast<uint32_t>(xml->GetInt("uid", 0));
        Variables& target = m_objects[uid];
        ReadVariables(xml, target);
        // Tested on the map, not on this element: a second element with the same uid and no
        // variables keeps what the first one brought.
        if (target.empty()) m_objects.erase(uid);
    } while (xml->NextSibling("Object"));
    xml->Leave();
    return true;
}

void tesVariableTable::WriteVariables(hcXML* xml, const Variables& variables)
{
    for (const auto& [name, variant] : variables) {
        xml->AddChild("Variable");
        xml->SetString("name", name);
        xml->AddText(variant->GetTextRef(), true);
        xml->Leave();
    }
}

bool tesVariableTable::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    WriteVariables(xml, m_globals);
    for (const auto& [key, variables] : m_objects) {
        // A bare engine object's variables last only as long as the object; a file cannot name it again.
        if (key > UINT32_MAX || variables.empty()) continue;
        xml->AddChild("Object");
        // Key 4294967294 is written as -2, and Load's cast turns -2 back into the same key.
        xml->SetInt("uid", static_cast<int32_t>(static_cast<uint32_t>(key)));
        WriteVariables(xml, variables);
        xml->Leave();
    }
    return true;
}
