// The XML cursor: parse any bytes, walk every element and read each attribute through every typed reader,
// then write the document out and read it back.
#include "FuzzSupport.h"

#include "engine/core/hcXML.h"

#include <vector>

namespace {

void Visit(hcXML& xml, int depth)
{
    static const char* const kNames[] = {"name", "size", "position", "color", "rect", "value", "time", "id"};
    for (const char* name : kNames) {
        if (!xml.HasAttribute(name)) continue;
        (void)xml.GetString(name);
        (void)xml.GetInt(name);
        (void)xml.GetBool(name);
        (void)xml.GetFloat(name);
        (void)xml.GetAngle(name);
        (void)xml.GetFloats4(name);
        (void)xml.GetVector2(name);
        (void)xml.GetVector3(name);
        (void)xml.GetColor(name);
        (void)xml.GetRelativeVec4(name);
        (void)xml.IsPercent(name);
    }
    const std::string text = xml.GetText();
    std::vector<uint8_t> binary(text.size() / 2 + 1);
    (void)xml.GetBinary(binary.data(), static_cast<uint32_t>(binary.size()));
    (void)xml.CountChildren("Group");
    if (depth > 64 || !xml.EnterFirstChild()) return;
    do {
        Visit(xml, depth + 1);
    } while (xml.NextElement());
    xml.Leave();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InitEngine();
    hcXML xml;
    if (!xml.Parse(fuzz::AsText(data, size))) return 0;
    Visit(xml, 0);
    hcXML again;
    (void)again.Parse(xml.ToString());
    return 0;
}
