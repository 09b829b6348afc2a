#pragma once
// Markup the story keeps as it was read and writes back unchanged, for the parts of a page (scene layers,
// actions, the cast) whose own classes read only what they understand. Dependencies are collected from it.
#include "engine/core/hcXML.h"

#include <string>

class hcAssetDependencySet;

class StoredMarkup
{
public:
    // Nothing is kept yet: the document is made when there is something to keep.
    StoredMarkup() = default;
    StoredMarkup(const StoredMarkup& other) : m_xml(other.m_xml) {}
    StoredMarkup& operator=(const StoredMarkup& other);

    void Clear() { m_xml.AssignFrom(hcXML()); }
    // Keeps copies of the current element's child elements with that tag (every tag when empty).
    void ReadChildren(hcXML* xml, const std::string& tag);
    // Keeps a copy of the current element itself, attributes included.
    void ReadElement(hcXML* xml);
    // Appends copies of the kept child elements under the cursor.
    void WriteChildren(hcXML* xml) const;
    // Makes the current element a copy of the kept element.
    void WriteElement(hcXML* xml) const;
    int CountChildren(const std::string& tag) const { return m_xml.CountChildren(tag); }
    bool IsEmpty() const;
    // Every reference in the kept markup.
    void AddDependencies(hcAssetDependencySet& set);

    // The kept markup; without a cursor while nothing is kept.
    hcXML& GetXML() { return m_xml; }
    const hcXML& GetXML() const { return m_xml; }

private:
    hcXML m_xml;
};
