/*
 * Owns a pugixml document and keeps a bare pointer to one node in it, the cursor, which
 * navigation, attribute reads and attribute writes all share. A caller gives the object a document
 * by construction, Load, Parse or Reset, moves the cursor, then reads or writes at that place.
 * Navigation and write calls report failure through their bool result, while typed getters take a
 * fallback value instead. Since the cursor is shared state, code that is handed an hcXML should
 * leave it where the caller expects it.
 */
#pragma once
// An XML document with a cursor on one of its elements. Every reader and writer of the system goes
// through this class; it fixes the encodings of booleans, numbers, percentages, angles, vectors,
// colours and binary data that all file formats share.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcRelativeVec4.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pugi {
// Forward declarations keep the pugixml header out of every includer. The document type is
// therefore incomplete here, so the destructor and constructors that may destroy the unique_ptr
// must be defined where the full type is known.
class xml_document;
struct xml_node_struct;
} // namespace pugi

class hcXML
{
public:
    hcXML();
    explicit hcXML(const std::string& rootName);
    // Builds a std::string first, so rootName must not be null.
    explicit hcXML(const char* rootName) : hcXML(std::string(rootName)) {}
    hcXML(const hcXML& other);
    // Copying the members one by one cannot work: the document has a single owner, and a copied
    // cursor would point into the other object's tree. Use AssignFrom on an existing object.
    hcXML& operator=(const hcXML&) = delete;
    virtual ~hcXML();

    void AssignFrom(const hcXML& other);
    bool Reset(const std::string& rootName);
    void ClearRoot();
    bool Load(const std::string& path);
    bool Save(const std::string& path) const;
    bool Parse(const std::string& text);
    bool ParseBody(const std::string& rootName, const std::string& body);
    std::string ToString() const;
    std::string ChildrenToString() const;

    bool HasDocument() const { return m_document != nullptr; }
    bool HasCursor() const { return m_cursor != nullptr; }

    // Navigation: on false the cursor is unchanged.
    bool EnterChild(const std::string& tag);
    bool EnterFirstChild();
    bool EnterChildWith(const std::string& tag, const std::string& attribute, const std::string& value);
    bool EnterChildByName(const std::string& tag, const std::string& name);
    // A failed step leaves the cursor on the last sibling reached, so a loop over siblings needs
    // one Leave afterwards to return to the parent. If the first Enter call failed, there is
    // nothing to leave.
    bool NextSibling(const std::string& tag);
    bool NextElement();
    bool Leave();
    int CountChildren(const std::string& tag) const;
    std::string GetTag() const;

    // Reading the current element.
    bool HasAttribute(const std::string& name) const;
    bool IsPercent(const std::string& name) const;
    // A result equal to def does not prove that the attribute is missing; HasAttribute tells the
    // two cases apart.
    std::string GetString(const std::string& name, const std::string& def = "") const;
    int GetInt(const std::string& name, int def = 0) const;
    bool GetBool(const std::string& name, bool def = false) const;
    float GetFloat(const std::string& name, float def = 0) const;
    float GetAngle(const std::string& name, float def = 0) const;
    Vector4 GetFloats4(const std::string& name, const Vector4& def = {}) const;
    Vector2 GetVector2(const std::string& name, const Vector2& def = {}) const;
    Vector3 GetVector3(const std::string& name, const Vector3& def = {}) const;
    hcColor GetColor(const std::string& name, const hcColor& def = {}) const;
    hcRelativeVec4 GetRelativeVec4(const std::string& name, const hcRelativeVec4& def = {}) const;
    std::string GetText() const;
    bool GetBinary(uint8_t* buffer, uint32_t length) const;

    // Writing the current element: false without a document or cursor.
    bool SetString(const std::string& name, const std::string& text);
    // False when the current element has no such attribute.
    bool RemoveAttribute(const std::string& name);
    bool SetInt(const std::string& name, int value);
    bool SetFloat(const std::string& name, float value);
    bool SetBool(const std::string& name, bool value);
    bool SetBoolIfTrue(const std::string& name, bool value);
    bool SetBoolIfFalse(const std::string& name, bool value);
    bool SetVector2(const std::string& name, const Vector2& value);
    bool SetVector3(const std::string& name, const Vector3& value);
    bool SetVector4(const std::string& name, const Vector4& value);
    bool SetColor(const std::string& name, const hcColor& value);
    bool SetRelativeVec4(const std::string& name, const hcRelativeVec4& value);
    bool SetRelativeVec3(const std::string& name, const hcRelativeVec4& value);
    bool SetRelativeVec2(const std::string& name, const hcRelativeVec4& value);
    bool SetRelativeVec1(const std::string& name, const hcRelativeVec4& value);
    bool SetBinary(const uint8_t* bytes, uint32_t length);
    bool AddText(const std::string& text, bool cdata);
    bool AddChild(const std::string& tag);
    bool AppendCopy(const hcXML& other, bool enter);
    // Unlike AppendCopy, this takes other by non-const reference, so do not rely on other being
    // unchanged afterwards.
    bool AppendChildrenOf(hcXML& other);
    bool ReplaceCurrentWith(const hcXML& other);
    bool RemoveCurrent();

private:
    bool IsElement() const;
    const char* Attribute(const std::string& name) const;
    void NewDocumentFromTemplate(const std::string& rootName);
    void DropDocument();

    // Non-owning: it points into the tree held by m_document, so replacing or dropping the
    // document must also reset it, or it dangles.
    pugi::xml_node_struct* m_cursor = nullptr;
    std::unique_ptr<pugi::xml_document> m_document;
    bool m_hadByteOrderMark = false;
};
