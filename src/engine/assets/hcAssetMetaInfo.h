#pragma once
// The optional descriptive block of an asset element: its "Meta" child.
#include <string>

class hcXML;

class hcAssetMetaInfo
{
public:
    hcAssetMetaInfo() = default;
    hcAssetMetaInfo(const hcAssetMetaInfo&) = default;
    hcAssetMetaInfo& operator=(const hcAssetMetaInfo&) = default;
    virtual ~hcAssetMetaInfo() = default;

    // Reads the first "Meta" child of the element at the cursor; an element without one leaves the block
    // as it was apart from the present flag. False only without a cursor.
    virtual bool Load(hcXML* xml);
    // Appends a "Meta" child when the block is present; the cursor stays on the asset element.
    virtual void Save(hcXML* xml) const;

    void Assign(const hcAssetMetaInfo& other) { *this = other; }

    const std::string& GetThumbnail() const { return m_thumbnail; }
    const std::string& GetAuthor() const { return m_author; }
    const std::string& GetComment() const { return m_comment; }
    // Stored lower-cased ("effect", "vocal", ...).
    const std::string& GetClass() const { return m_class; }
    bool IsPresent() const { return m_present; }

    void SetThumbnail(const std::string& value) { m_thumbnail = value; m_present = true; }
    void SetAuthor(const std::string& value) { m_author = value; m_present = true; }
    void SetComment(const std::string& value) { m_comment = value; m_present = true; }
    void SetClass(const std::string& value);

private:
    std::string m_thumbnail;
    std::string m_author;
    std::string m_comment;
    std::string m_class;
    bool m_present = false;
};
