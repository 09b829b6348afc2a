/*
 * Reads a bitmap font from its markup element into maps keyed by page id, character id and kerning
 * pair, answers lookups from them and writes them back. Load and Save walk the same child
 * elements, and each successful EnterChild or AddChild is paired with one Leave so that the cursor
 * ends where it began. CreateObject makes a sample text object that uses the font.
 */
#include "engine/text/hcBitmapFont.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/text/hcSmartText.h"

hcResource* CreateBitmapFontResource()
{
    return new hcBitmapFont();
}

bool hcBitmapFont::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_name = xml->GetString("name");
    // A texture attribute on the font element itself names page 0; a page element with id 0 and a
    // texture replaces it below.
    if (xml->HasAttribute("texture")) m_pages[0] = xml->GetString("texture");
    if (xml->EnterChild("common")) {
        m_lineHeight = xml->GetInt("lineHeight");
        m_base = xml->GetInt("base");
        m_scaleWidth = xml->GetInt("scaleW");
        m_scaleHeight = xml->GetInt("scaleH");
        xml->Leave();
    }
    if (xml->EnterChild("pages")) {
        if (xml->EnterChild("page")) {
            // EnterChild already stands on the first page, hence the loop that tests at its end;
            // one Leave then climbs back from whichever sibling was last.
            do {
                const std::string texture = xml->GetString("texture");
                // The id is narrowed to 16 bits, as the renderer and hcBitmapText narrow a
                // character's page, so both sides meet on the same key. Pages without a texture
                // name are left out.
                if (!texture.empty()) m_pages[static_cast<int16_t>(xml->GetInt("id"))] = texture;
            } while (xml->NextSibling("page"));
            xml->Leave();
        }
        xml->Leave();
    }
    if (xml->EnterChild("chars")) {
        if (xml->EnterChild("char")) {
            do {
                hcBitmapFontChar c;
                c.id = xml->GetInt("id");
                c.x = xml->GetInt("x");
                c.y = xml->GetInt("y");
                c.width = xml->GetInt("width");
                c.height = xml->GetInt("height");
                c.xOffset = xml->GetInt("xoffset");
                c.yOffset = xml->GetInt("yoffset");
                c.xAdvance = xml->GetInt("xadvance");
                c.page = xml->GetInt("page");
                // When an id occurs twice, the later record wins.
                m_chars[c.id] = c;
            } while (xml->NextSibling("char"));
            xml->Leave();
        }
        xml->Leave();
    }
    // Kerning pairs start afresh at each load, whereas pages and characters are merged into the
    // maps by id.
    m_kernings.clear();
    m_hasKernings = false;
    if (xml->EnterChild("kernings")) {
        // The flag records that the element exists, even when it holds no pairs, so Save writes an
        // empty element back.
        m_hasKernings = true;
        if (xml->EnterChild("kerning")) {
            do {
                m_kernings[xml->GetInt("first")][xml->GetInt("second")] = xml->GetInt("amount");
            } while (xml->NextSibling("kerning"));
            xml->Leave();
        }
        xml->Leave();
    }
    return true;
}

void hcBitmapFont::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return;
    xml->SetString("name", m_name);
    if (xml->AddChild("common")) {
        xml->SetInt("lineHeight", m_lineHeight);
        xml->SetInt("base", m_base);
        xml->SetInt("scaleW", m_scaleWidth);
        xml->SetInt("scaleH", m_scaleHeight);
        xml->Leave();
    }
    if (xml->AddChild("pages")) {
        for (const auto& [id, texture] : m_pages) {
            if (!xml->AddChild("page")) continue;
            xml->SetInt("id", id);
            xml->SetString("texture", texture);
            xml->Leave();
        }
        xml->Leave();
    }
    if (xml->AddChild("chars")) {
        for (const auto& entry : m_chars) {
            const hcBitmapFontChar& c = entry.second;
            if (!xml->AddChild("char")) continue;
            xml->SetInt("id", c.id);
            xml->SetInt("xoffset", c.xOffset);
            xml->SetInt("yoffset", c.yOffset);
            xml->SetInt("x", c.x);
            xml->SetInt("y", c.y);
            xml->SetInt("width", c.width);
            xml->SetInt("height", c.height);
            xml->SetInt("xadvance", c.xAdvance);
            xml->SetInt("page", c.page);
            xml->Leave();
        }
        xml->Leave();
    }
    if (!m_hasKernings || !xml->AddChild("kernings")) return;
    for (const auto& [first, seconds] : m_kernings) {
        for (const auto& [second, amount] : seconds) {
            if (!xml->AddChild("kerning")) continue;
            xml->SetInt("first", first);
            xml->SetInt("second", second);
            xml->SetInt("amount", amount);
            xml->Leave();
        }
    }
    xml->Leave();
}

const hcBitmapFontChar* hcBitmapFont::FindChar(int id) const
{
    auto found = m_chars.find(id);
    return found == m_chars.end() ? nullptr : &found->second;
}

// The order of the pair matters: first is the left character, second the right one. Unknown pairs
// give 0, which adds nothing to an advance.
int hcBitmapFont::GetKerning(int first, int second) const
{
    if (!m_hasKernings) return 0;
    auto outer = m_kernings.find(first);
    if (outer == m_kernings.end()) return 0;
    auto inner = outer->second.find(second);
    return inner == outer->second.end() ? 0 : inner->second;
}

hcObject* hcBitmapFont::CreateObject()
{
    hcObject* object = CreateObjectByTag("Text");
    auto* text = dynamic_cast<hcSmartText*>(object);
    // An object of another class is deleted here because nobody else has received it; deleting
    // null does nothing.
    if (text == nullptr) {
        delete object;
        return nullptr;
    }
    text->SetBitmapFont(this);
    text->SetText("Text object", true);
    return text;
}
