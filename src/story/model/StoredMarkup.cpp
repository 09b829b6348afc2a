/*
 * Copies elements out of a document into a private one and later copies them back into another.
 * Reading children gathers them under a root made here, while reading an element keeps that
 * element as the root, so each read pairs with the write of the same form. Without a cursor on
 * either side, writing changes nothing.
 */
#include "story/model/StoredMarkup.h"

#include "engine/assets/hcAssetDependencySet.h"

StoredMarkup& StoredMarkup::operator=(const StoredMarkup& other)
{
    if (this != &other) m_xml.AssignFrom(other.m_xml);
    return *this;
}

void StoredMarkup::ReadChildren(hcXML* xml, const std::string& tag)
{
    // Cleared first, so a read that finds nothing leaves no old markup behind.
    Clear();
    if (xml == nullptr || !xml->HasCursor()) return;
    const bool found = tag.empty() ? xml->EnterFirstChild() : xml->EnterChild(tag);
    if (!found) return;
    m_xml.Reset("Stored");
    do {
        m_xml.AppendCopy(*xml, false);
    } while (tag.empty() ? xml->NextElement() : xml->NextSibling(tag));
    // Returns the caller's cursor to the parent element it was on.
    xml->Leave();
}

void StoredMarkup::ReadElement(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) {
        Clear();
        return;
    }
    m_xml.AssignFrom(*xml);
}

void StoredMarkup::WriteChildren(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor() || !m_xml.HasCursor()) return;
    xml->AppendChildrenOf(const_cast<hcXML&>(m_xml));
}

void StoredMarkup::WriteElement(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor() || !m_xml.HasCursor()) return;
    xml->ReplaceCurrentWith(m_xml);
}

bool StoredMarkup::IsEmpty() const
{
    // The cursor enters a child and comes back, so the kept markup is unchanged. An element with
    // attributes but no child elements counts as empty.
    auto& xml = const_cast<hcXML&>(m_xml);
    if (!xml.HasCursor() || !xml.EnterFirstChild()) return true;
    xml.Leave();
    return false;
}

void StoredMarkup::AddDependencies(hcAssetDependencySet& set)
{
    if (!m_xml.HasCursor() || !m_xml.EnterFirstChild()) return;
    do {
        set.AddFromMarkup(&m_xml);
    } while (m_xml.NextElement());
    m_xml.Leave();
}
