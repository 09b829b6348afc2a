#include "engine/core/hcXML.h"

#include "engine/core/hcDebug.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;
// Far beyond any project or asset library; a larger file would only exhaust memory.
constexpr uint64_t kMaxFileBytes = 256ull << 20;
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";

pugi::xml_node Node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// A name the parser takes as a tag: a letter, '_', ':' or a byte of a multi-byte character first, then
// those, digits, '-' and '.'.
bool IsValidTagName(const std::string& name)
{
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool start = std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
        if (start || (i > 0 && (std::isdigit(c) || c == '-' || c == '.'))) continue;
        return false;
    }
    return true;
}

// A carriage return in the printer's output can only come from a text value: attribute values have theirs
// escaped and the layout uses line feeds alone. Written raw, a reader takes it for part of a line end, so it
// is written as a character reference. CDATA cannot hold one: AddText keeps such texts out of CDATA.
constexpr char kCarriageReturnReference[] = "&#13;";

// Writes the printer's output with CR LF line ends, as files are saved. The printer hands over large
// pieces; each run of bytes between line ends goes to the file in one write.
class CrLfWriter : public pugi::xml_writer
{
public:
    explicit CrLfWriter(FILE* file) : m_file(file) {}
    void write(const void* data, size_t size) override
    {
        const char* bytes = static_cast<const char*>(data);
        const char* end = bytes + size;
        while (bytes < end) {
            const char* stop = bytes;
            while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
            Put(bytes, size_t(stop - bytes));
            if (stop == end) break;
            if (*stop == '\r')
                Put(kCarriageReturnReference, sizeof kCarriageReturnReference - 1);
            else
                Put("\r\n", 2);
            bytes = stop + 1;
        }
    }
    bool Failed() const { return m_failed; }

private:
    void Put(const char* bytes, size_t size)
    {
        if (size == 0) return;
        m_failed = m_failed || std::fwrite(bytes, 1, size, m_file) != size;
    }

    FILE* m_file;
    bool m_failed = false;
};

// The whole file in a buffer the document can own and parse in place; null when it cannot be read.
char* ReadWholeFile(const std::string& path, size_t& size)
{
    // Only a regular file is read: a named pipe or a device would block the reader or never end. Opening
    // without waiting lets a pipe be refused instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    char* buffer = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > static_cast<long>(kMaxFileBytes))
            LogError(hcDebug::Get(), "XML file %s is larger than %d MiB: not loaded", path.c_str(), int(kMaxFileBytes >> 20));
        else if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            size = static_cast<size_t>(length);
            buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size > 0 ? size : 1));
            if (buffer != nullptr && std::fread(buffer, 1, size, file) != size) {
                pugi::get_memory_deallocation_function()(buffer);
                buffer = nullptr;
            }
        }
    }
    std::fclose(file);
    return buffer;
}

// Levels of elements the printer lays out with indentation. Each line's indentation costs its depth, so a
// document nested tens of thousands deep would print quadratically (gigabytes from kilobytes); below this depth
// a subtree is written on one line without layout, which reads back the same. Authored projects stay well above
// it, so their files are laid out exactly as before.
constexpr unsigned kLayoutDepth = 64;

// Whether elements (or texts) lie more than `limit` levels below the node; walks no further than needed.
bool NestsDeeperThan(pugi::xml_node node, unsigned limit)
{
    unsigned depth = 0;
    pugi::xml_node at = node;
    for (;;) {
        if (pugi::xml_node child = at.first_child()) {
            if (++depth > limit) return true;
            at = child;
            continue;
        }
        while (at != node && !at.next_sibling()) {
            at = at.parent();
            --depth;
        }
        if (at == node) return false;
        at = at.next_sibling();
    }
}

// Whether the element's children are all elements (the printer's layout puts each on its own line).
bool HasOnlyElementChildren(pugi::xml_node node)
{
    if (!node.first_child()) return false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() != pugi::node_element) return false;
    return true;
}

void WriteIndent(pugi::xml_writer& writer, const char* indent, unsigned depth)
{
    const size_t length = std::strlen(indent);
    for (unsigned i = 0; i < depth; ++i) writer.write(indent, length);
}

// The start and end tags of an element with its attributes, escaped as the printer escapes them.
void ElementTags(pugi::xml_node node, std::string& start, std::string& end)
{
    pugi::xml_document shell;
    pugi::xml_node copy = shell.append_child(node.name());
    for (pugi::xml_attribute attribute : node.attributes())
        copy.append_attribute(attribute.name()) = attribute.value();
    std::ostringstream out;
    copy.print(out, "", pugi::format_raw | pugi::format_no_empty_element_tags, pugi::encoding_utf8);
    const std::string text = out.str();
    const size_t split = text.rfind("</");
    start = text.substr(0, split);
    end = text.substr(split);
}

// Prints the node as the printer lays it out (`flags` with format_indent) at `depth`, in time linear in its
// size: a node that nests deeper than kLayoutDepth has the elements above that depth laid out one per line and
// the subtrees at it written without layout.
void PrintLaidOut(pugi::xml_node node, pugi::xml_writer& writer, const char* indent, unsigned flags, unsigned depth)
{
    if (depth >= kLayoutDepth || !NestsDeeperThan(node, kLayoutDepth - depth)) {
        if (depth < kLayoutDepth) {
            node.print(writer, indent, flags, pugi::encoding_utf8, depth);
        } else {
            WriteIndent(writer, indent, kLayoutDepth);
            node.print(writer, indent, (flags & ~unsigned(pugi::format_indent)) | pugi::format_raw, pugi::encoding_utf8);
            writer.write("\n", 1);
        }
        return;
    }
    if (node.type() != pugi::node_element || !HasOnlyElementChildren(node)) {
        // Text among the children: no layout may be added inside it.
        WriteIndent(writer, indent, depth);
        node.print(writer, indent, (flags & ~unsigned(pugi::format_indent)) | pugi::format_raw, pugi::encoding_utf8);
        writer.write("\n", 1);
        return;
    }
    // The elements nesting too deep, walked without recursion; each open one keeps its end tag.
    struct Open
    {
        pugi::xml_node child; // the next child to print
        std::string end;
    };
    std::vector<Open> open;
    auto enter = [&](pugi::xml_node element) {
        std::string start, end;
        ElementTags(element, start, end);
        WriteIndent(writer, indent, depth + unsigned(open.size()));
        writer.write(start.data(), start.size());
        writer.write("\n", 1);
        open.push_back({element.first_child(), std::move(end)});
    };
    enter(node);
    while (!open.empty()) {
        const unsigned level = depth + unsigned(open.size());
        pugi::xml_node child = open.back().child;
        if (!child) {
            WriteIndent(writer, indent, level - 1);
            writer.write(open.back().end.data(), open.back().end.size());
            writer.write("\n", 1);
            open.pop_back();
            continue;
        }
        open.back().child = child.next_sibling();
        if (level < kLayoutDepth && child.type() == pugi::node_element && HasOnlyElementChildren(child) &&
            NestsDeeperThan(child, kLayoutDepth - level))
            enter(child);
        else
            PrintLaidOut(child, writer, indent, flags, level);
    }
}

std::string PrintNode(const pugi::xml_node& node)
{
    std::ostringstream stream;
    pugi::xml_writer_stream out(stream);
    PrintLaidOut(node, out, "\t", pugi::format_indent, 0);
    std::string text = stream.str();
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at))
        text.replace(at, 1, kCarriageReturnReference), at += sizeof kCarriageReturnReference - 1;
    return text;
}

std::string Formatted(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

// The percent rule: a "%" makes the first number a hundredth unless it only appears after the first comma.
float PercentFloat(const char* text)
{
    float value = static_cast<float>(std::atof(text));
    const char* percent = std::strchr(text, '%');
    const char* comma = std::strchr(text, ',');
    if (percent != nullptr && (comma == nullptr || percent < comma)) value /= 100.0f;
    return value;
}
} // namespace

hcXML::hcXML() = default;

hcXML::hcXML(const std::string& rootName) { NewDocumentFromTemplate(rootName); }

hcXML::hcXML(const hcXML& other) { AssignFrom(other); }

hcXML::~hcXML() = default;

void hcXML::DropDocument()
{
    m_document.reset();
    m_cursor = nullptr;
    m_hadByteOrderMark = false;
}

void hcXML::NewDocumentFromTemplate(const std::string& rootName)
{
    DropDocument();
    m_document = std::make_unique<pugi::xml_document>();
    // A root name that is not a valid tag leaves an empty document without a cursor.
    if (!IsValidTagName(rootName)) return;
    // Built node by node: the same declaration and empty root the parser would make from the template
    // text, without parsing it, since every new document (each object saved) starts here.
    pugi::xml_node declaration = m_document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    m_cursor = m_document->append_child(rootName.c_str()).internal_object();
}

void hcXML::AssignFrom(const hcXML& other)
{
    if (m_document == nullptr) m_document = std::make_unique<pugi::xml_document>();
    else m_document->reset();
    m_cursor = nullptr;
    m_hadByteOrderMark = false;
    if (other.m_document == nullptr || other.m_cursor == nullptr) return;
    pugi::xml_node copy = m_document->append_copy(Node(other.m_cursor));
    if (copy) m_cursor = copy.internal_object();
}

bool hcXML::Reset(const std::string& rootName)
{
    NewDocumentFromTemplate(rootName);
    return m_cursor != nullptr;
}

void hcXML::ClearRoot()
{
    if (m_document == nullptr) return;
    pugi::xml_node root = m_document->document_element();
    m_cursor = root.internal_object();
    if (!root) return;
    while (root.first_child()) root.remove_child(root.first_child());
}

bool hcXML::Load(const std::string& path)
{
    DropDocument();
    size_t size = 0;
    char* bytes = ReadWholeFile(path, size);
    if (bytes == nullptr) return false;
    const bool byteOrderMark = size >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                               static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
    auto document = std::make_unique<pugi::xml_document>();
    // The document takes the buffer over (and frees it, whatever the outcome).
    const pugi::xml_parse_result result =
        document->load_buffer_inplace_own(bytes, size, kParseOptions, pugi::encoding_auto);
    if (!result || !document->document_element()) return false;
    m_hadByteOrderMark = byteOrderMark;
    m_document = std::move(document);
    m_cursor = m_document->document_element().internal_object();
    return true;
}

bool hcXML::Save(const std::string& path) const
{
    if (m_document == nullptr) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    CrLfWriter writer(file);
    unsigned flags = pugi::format_indent;
    if (m_hadByteOrderMark) writer.write("\xEF\xBB\xBF", 3);
    // A document without a declaration of its own is saved with the standard one.
    if (m_document->first_child().type() != pugi::node_declaration) {
        const char decl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        writer.write(decl, std::strlen(decl));
        flags |= pugi::format_no_declaration;
    }
    if (!NestsDeeperThan(*m_document, kLayoutDepth)) {
        m_document->save(writer, "    ", flags, pugi::encoding_utf8);
    } else {
        for (pugi::xml_node child = m_document->first_child(); child; child = child.next_sibling())
            PrintLaidOut(child, writer, "    ", pugi::format_indent, 0);
    }
    const bool ok = !writer.Failed();
    return std::fclose(file) == 0 && ok;
}

bool hcXML::Parse(const std::string& text)
{
    DropDocument();
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_string(text.c_str(), kParseOptions);
    const bool onlyNonElements = result.status == pugi::status_no_document_element &&
                                 text.find_first_not_of(" \t\r\n") != std::string::npos;
    if (!result && !onlyNonElements) return false;
    m_document = std::move(document);
    pugi::xml_node root = m_document->document_element();
    m_cursor = root ? root.internal_object() : nullptr;
    return true;
}

bool hcXML::ParseBody(const std::string& rootName, const std::string& body)
{
    DropDocument();
    // Built with append: GCC 12 warns falsely (-Warray-bounds) about a chain of operator+ on a temporary here.
    std::string text(kDeclaration);
    text.append("<").append(rootName).append(">\n").append(body).append("\n</").append(rootName).append(">");
    auto document = std::make_unique<pugi::xml_document>();
    if (!document->load_string(text.c_str(), kParseOptions)) return false;
    m_document = std::move(document);
    m_cursor = m_document->document_element().internal_object();
    return true;
}

std::string hcXML::ToString() const
{
    if (m_document == nullptr) return {};
    pugi::xml_node root = m_document->document_element();
    if (!root) return {};
    return PrintNode(root);
}

std::string hcXML::ChildrenToString() const
{
    if (m_document == nullptr) return {};
    std::string out;
    for (pugi::xml_node child = m_document->document_element().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) out += PrintNode(child);
    return out;
}

bool hcXML::IsElement() const
{
    return m_document != nullptr && m_cursor != nullptr && Node(m_cursor).type() == pugi::node_element;
}

bool hcXML::EnterChild(const std::string& tag)
{
    if (m_document == nullptr || m_cursor == nullptr) return false;
    pugi::xml_node child = tag.empty() ? Node(m_cursor).find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })
                                       : Node(m_cursor).child(tag.c_str());
    if (!child) return false;
    m_cursor = child.internal_object();
    return true;
}

bool hcXML::EnterFirstChild() { return EnterChild(""); }

bool hcXML::EnterChildWith(const std::string& tag, const std::string& attribute, const std::string& value)
{
    if (m_document == nullptr || m_cursor == nullptr) return false;
    for (pugi::xml_node child = Node(m_cursor).child(tag.c_str()); child; child = child.next_sibling(tag.c_str())) {
        pugi::xml_attribute a = child.attribute(attribute.c_str());
        if (a && value == a.value()) {
            m_cursor = child.internal_object();
            return true;
        }
    }
    return false;
}

bool hcXML::EnterChildByName(const std::string& tag, const std::string& name)
{
    return EnterChildWith(tag, "name", name);
}

bool hcXML::NextSibling(const std::string& tag)
{
    if (m_document == nullptr || m_cursor == nullptr) return false;
    pugi::xml_node current = Node(m_cursor);
    pugi::xml_node next;
    if (tag == "?") {
        for (next = current.next_sibling(); next && next.type() != pugi::node_element; next = next.next_sibling()) {}
    } else {
        const std::string wanted = tag.empty() ? std::string(current.name()) : tag;
        next = current.next_sibling(wanted.c_str());
    }
    if (!next) return false;
    m_cursor = next.internal_object();
    return true;
}

bool hcXML::NextElement() { return NextSibling("?"); }

bool hcXML::Leave()
{
    if (m_document == nullptr || m_cursor == nullptr) return false;
    pugi::xml_node parent = Node(m_cursor).parent();
    if (!parent) return false;
    m_cursor = parent.internal_object();
    return true;
}

int hcXML::CountChildren(const std::string& tag) const
{
    if (m_document == nullptr || m_cursor == nullptr) return 0;
    int count = 0;
    for (pugi::xml_node child = Node(m_cursor).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && (tag.empty() || tag == child.name())) ++count;
    return count;
}

std::string hcXML::GetTag() const { return IsElement() ? Node(m_cursor).name() : std::string(); }

const char* hcXML::Attribute(const std::string& name) const
{
    if (!IsElement()) return nullptr;
    pugi::xml_attribute a = Node(m_cursor).attribute(name.c_str());
    return a ? a.value() : nullptr;
}

bool hcXML::HasAttribute(const std::string& name) const { return Attribute(name) != nullptr; }

bool hcXML::IsPercent(const std::string& name) const
{
    const char* v = Attribute(name);
    return v != nullptr && std::strchr(v, '%') != nullptr;
}

std::string hcXML::GetString(const std::string& name, const std::string& def) const
{
    const char* v = Attribute(name);
    return v != nullptr ? std::string(v) : def;
}

int hcXML::GetInt(const std::string& name, int def) const
{
    const char* v = Attribute(name);
    return v != nullptr ? std::atoi(v) : def;
}

bool hcXML::GetBool(const std::string& name, bool def) const
{
    const char* v = Attribute(name);
    return v != nullptr ? ParseBool(v) : def;
}

float hcXML::GetFloat(const std::string& name, float def) const
{
    const char* v = Attribute(name);
    return v != nullptr ? PercentFloat(v) : def;
}

float hcXML::GetAngle(const std::string& name, float def) const
{
    const char* v = Attribute(name);
    if (v == nullptr) return def;
    const char* d = std::strpbrk(v, "dD");
    if (d == nullptr) return PercentFloat(v);
    const size_t other = std::strspn(v, "0123456789dD,-+\t\n\r");
    float value = static_cast<float>(std::atof(v));
    if (v[other] == '\0' || d < v + other) value *= 0.017453292f;
    return value;
}

Vector4 hcXML::GetFloats4(const std::string& name, const Vector4& def) const
{
    const char* v = Attribute(name);
    if (v == nullptr) return def;
    float c[4] = {0, 0, 0, 0};
    const char* start = v;
    for (int k = 0; k < 4 && start != nullptr; ++k) {
        c[k] = static_cast<float>(std::atof(start));
        const char* comma = std::strchr(start, ',');
        const char* percent = std::strchr(start, '%');
        if (percent != nullptr && (comma == nullptr || percent < comma)) c[k] /= 100.0f;
        start = comma != nullptr ? comma + 1 : nullptr;
    }
    return {c[0], c[1], c[2], c[3]};
}

Vector2 hcXML::GetVector2(const std::string& name, const Vector2& def) const
{
    const Vector4 v = GetFloats4(name, {def.x, def.y, 0, 0});
    return {v.x, v.y};
}

Vector3 hcXML::GetVector3(const std::string& name, const Vector3& def) const
{
    const Vector4 v = GetFloats4(name, {def.x, def.y, def.z, 0});
    return {v.x, v.y, v.z};
}

hcColor hcXML::GetColor(const std::string& name, const hcColor& def) const
{
    const char* v = Attribute(name);
    if (v == nullptr) return def;
    hcColor color;
    const char* comma = std::strchr(v, ',');
    if (comma == nullptr) {
        color.Parse(v);
        return color;
    }
    color.r = static_cast<float>(std::atof(v));
    float* rest[] = {&color.g, &color.b, &color.a};
    for (float* component : rest) {
        if (comma == nullptr) break;
        *component = static_cast<float>(std::atof(comma + 1));
        comma = std::strchr(comma + 1, ',');
    }
    return color;
}

hcRelativeVec4 hcXML::GetRelativeVec4(const std::string& name, const hcRelativeVec4& def) const
{
    const char* v = Attribute(name);
    return v != nullptr ? hcRelativeVec4(std::string(v)) : def;
}

std::string hcXML::GetText() const
{
    if (!IsElement()) return {};
    // A text that holds "]]>" is saved as several CDATA sections, and a comment may split plain text:
    // every text and CDATA child belongs to the value.
    std::string text;
    for (pugi::xml_node child = Node(m_cursor).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

bool hcXML::GetBinary(uint8_t* buffer, uint32_t length) const
{
    if (!IsElement() || buffer == nullptr) return false;
    const std::string text = GetText();
    if (text.empty()) return false;
    uint32_t written = 0;
    for (size_t i = 0; i < text.size() && written < length; i += 2)
        buffer[written++] = static_cast<uint8_t>(ParseHex(text.substr(i, 2)));
    return true;
}

bool hcXML::SetString(const std::string& name, const std::string& text)
{
    if (!IsElement()) return false;
    pugi::xml_node node = Node(m_cursor);
    pugi::xml_attribute a = node.attribute(name.c_str());
    if (!a) a = node.append_attribute(name.c_str());
    return a.set_value(text.c_str());
}

bool hcXML::RemoveAttribute(const std::string& name)
{
    if (!IsElement()) return false;
    return Node(m_cursor).remove_attribute(name.c_str());
}

bool hcXML::SetInt(const std::string& name, int value) { return SetString(name, IntToString(value)); }
bool hcXML::SetFloat(const std::string& name, float value) { return SetString(name, FloatToString(value)); }
bool hcXML::SetBool(const std::string& name, bool value) { return SetString(name, BoolToString(value)); }

bool hcXML::SetBoolIfTrue(const std::string& name, bool value)
{
    if (!IsElement()) return false;
    return value ? SetBool(name, true) : true;
}

bool hcXML::SetBoolIfFalse(const std::string& name, bool value)
{
    if (!IsElement()) return false;
    return value ? true : SetBool(name, false);
}

bool hcXML::SetVector2(const std::string& name, const Vector2& v)
{
    return SetString(name, Formatted("%g,%g", v.x, v.y));
}

bool hcXML::SetVector3(const std::string& name, const Vector3& v)
{
    return SetString(name, Formatted("%g,%g,%g", v.x, v.y, v.z));
}

bool hcXML::SetVector4(const std::string& name, const Vector4& v)
{
    return SetString(name, Formatted("%g,%g,%g,%g", v.x, v.y, v.z, v.w));
}

bool hcXML::SetColor(const std::string& name, const hcColor& value) { return SetString(name, value.ToString()); }

namespace {

// The first `count` components' texts joined with "," and no blanks.
std::string JoinComponents(const hcRelativeVec4& value, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ",";
        text += value.FormatComponent(i);
    }
    return text;
}

} // namespace

bool hcXML::SetRelativeVec4(const std::string& name, const hcRelativeVec4& value)
{
    // Trailing zero components are left out, at least one stays; a zero percent component counts as zero.
    int count = 4;
    while (count > 1 && value.Get(count - 1) == 0.0f) --count;
    return SetString(name, JoinComponents(value, count));
}

bool hcXML::SetRelativeVec3(const std::string& name, const hcRelativeVec4& value)
{
    return SetString(name, JoinComponents(value, 3));
}

bool hcXML::SetRelativeVec2(const std::string& name, const hcRelativeVec4& value)
{
    return SetString(name, JoinComponents(value, 2));
}

bool hcXML::SetRelativeVec1(const std::string& name, const hcRelativeVec4& value)
{
    return SetString(name, JoinComponents(value, 1));
}

bool hcXML::SetBinary(const uint8_t* bytes, uint32_t length)
{
    if (!IsElement() || length == 0 || bytes == nullptr) return false;
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.resize(size_t(length) * 2);
    for (uint32_t i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return AddText(hex, true);
}

bool hcXML::AddText(const std::string& text, bool cdata)
{
    if (!IsElement()) return false;
    // A carriage return survives only as a character reference, which CDATA cannot hold: such a text is
    // written as plain (escaped) text.
    if (cdata && text.find('\r') != std::string::npos) cdata = false;
    pugi::xml_node child = Node(m_cursor).append_child(cdata ? pugi::node_cdata : pugi::node_pcdata);
    return child && child.set_value(text.c_str());
}

// Writes need an element under the cursor: at the document node above the root they would add a second root.
bool hcXML::AddChild(const std::string& tag)
{
    if (!IsElement()) return false;
    pugi::xml_node child = Node(m_cursor).append_child(tag.c_str());
    if (!child) return false;
    m_cursor = child.internal_object();
    return true;
}

bool hcXML::AppendCopy(const hcXML& other, bool enter)
{
    if (!IsElement() || other.m_cursor == nullptr) return false;
    pugi::xml_node copy = Node(m_cursor).append_copy(Node(other.m_cursor));
    if (!copy) return false;
    if (enter) m_cursor = copy.internal_object();
    return true;
}

bool hcXML::AppendChildrenOf(hcXML& other)
{
    if (!IsElement() || other.m_cursor == nullptr) return false;
    for (pugi::xml_node child = Node(other.m_cursor).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) Node(m_cursor).append_copy(child);
    return true;
}

bool hcXML::ReplaceCurrentWith(const hcXML& other)
{
    if (!IsElement() || other.m_cursor == nullptr) return false;
    if (other.m_cursor == m_cursor) return true;
    // Copy first: the source may lie inside the element being replaced.
    pugi::xml_document copy;
    pugi::xml_node source = copy.append_copy(Node(other.m_cursor));
    pugi::xml_node target = Node(m_cursor);
    target.set_name(source.name());
    while (target.first_attribute()) target.remove_attribute(target.first_attribute());
    while (target.first_child()) target.remove_child(target.first_child());
    for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute())
        target.append_attribute(a.name()).set_value(a.value());
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) target.append_copy(child);
    return true;
}

bool hcXML::RemoveCurrent()
{
    if (m_document == nullptr || m_cursor == nullptr) return false;
    pugi::xml_node current = Node(m_cursor);
    pugi::xml_node parent = current.parent();
    if (!parent) return false;
    parent.remove_child(current);
    m_cursor = parent.internal_object();
    return true;
}
