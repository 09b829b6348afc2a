#pragma once
// The novel's cast. Until the cast's members are modelled here, the "Cast" element is kept as it was read
// and written back unchanged.
#include "story/model/StoredMarkup.h"

#include <string>
#include <vector>

class hcXML;

class tesCastManager
{
public:
    void Clear() { m_markup.Clear(); }
    // Reads the current "Cast" element.
    bool Read(hcXML* xml);
    // Fills the current "Cast" element.
    bool Write(hcXML* xml) const;

    // The ids of the kept "Member" elements, in ascending byte order.
    std::vector<std::string> GetMemberIds() const;
    // Gives the member of that id a new name; its id stays and no one is told. False when no member has it.
    bool RenameMember(const std::string& id, const std::string& name);

private:
    StoredMarkup m_markup;
};
