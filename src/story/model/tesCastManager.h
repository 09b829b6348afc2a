#pragma once
// The novel's cast. Until the cast's members are modelled here, the "Cast" element is kept as it was read
// and written back unchanged.
#include "story/model/StoredMarkup.h"

class hcXML;

class tesCastManager
{
public:
    void Clear() { m_markup.Clear(); }
    // Reads the current "Cast" element.
    bool Read(hcXML* xml);
    // Fills the current "Cast" element.
    bool Write(hcXML* xml) const;

private:
    StoredMarkup m_markup;
};
