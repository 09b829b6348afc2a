/*
 * Keeps the dialogue lines by page uid, tells observers of new ones, and reads and writes them as
 * nested Page and Paragraph elements. Lines from play and from a file both pass through
 * MakeParagraph, so stored text is trimmed either way.
 */
#include "story/model/tesStoryLog.h"

#include "engine/core/hcXML.h"
#include "story/model/tesPageUID.h"

namespace {

// Only space, line feed, carriage return and tab count as blanks here.
std::string TrimBlanks(const std::string& text)
{
    const char* blanks = " \n\r\t";
    size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone ends here; substr would throw on npos.
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(blanks);
    // For " Hi \n" first is 1 and last is 2, which gives two characters.
    return text.substr(first, last - first + 1);
}

tesStoryParagraph MakeParagraph(const std::string& name, const std::string& phrase)
{
    return tesStoryParagraph{TrimBlanks(name), TrimBlanks(phrase)};
}

} // namespace

std::string tesStoryParagraph::Join(const std::string& separator) const
{
    return name.empty() ? phrase : name + separator + phrase;
}

void tesStoryLog::AddParagraph(uint32_t pageUid, const std::string& name, const std::string& phrase)
{
    tesStoryParagraph paragraph = MakeParagraph(name, phrase);
    // The first line of a page creates its entry. Storing comes before the announcement, so
    // observers already find the line in the log.
    m_pages[pageUid].push_back(paragraph);
    NotifyAll(&Observer::OnParagraphAdded, paragraph);
}

const tesStoryLog::Paragraphs* tesStoryLog::FindPage(uint32_t pageUid) const
{
    auto found = m_pages.find(pageUid);
    return found == m_pages.end() ? nullptr : &found->second;
}

bool tesStoryLog::Load(hcXML* xml)
{
    // Refused before Clear, so a failed call keeps the old log.
    if (xml == nullptr || !xml->HasCursor()) return false;
    Clear();
    if (!xml->EnterChild("Page")) return true;
    do {
        // A uid that occurs twice continues the same list, and a page without paragraphs still
        // gets an empty entry.
        Paragraphs& page = m_pages[tesPageUID::Read(*xml, "uid")];
        if (xml->EnterChild("Paragraph")) {
            do {
                page.push_back(MakeParagraph(xml->GetString("name"), xml->GetString("phrase")));
            } while (xml->NextSibling("Paragraph"));
            xml->Leave();
        }
    } while (xml->NextSibling("Page"));
    xml->Leave();
    return true;
}

bool tesStoryLog::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (const auto& [uid, paragraphs] : m_pages) {
        xml->AddChild("Page");
        tesPageUID::Write(*xml, "uid", uid);
        for (const tesStoryParagraph& paragraph : paragraphs) {
            xml->AddChild("Paragraph");
            xml->SetString("name", paragraph.name);
            xml->SetString("phrase", paragraph.phrase);
            xml->Leave();
        }
        xml->Leave();
    }
    return true;
}
