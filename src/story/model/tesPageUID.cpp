#include "story/model/tesPageUID.h"

#include "engine/core/hcXML.h"

#include <cerrno>
#include <cstdlib>

uint32_t tesPageUID::Read(const hcXML& xml, const char* attribute)
{
    if (!xml.HasAttribute(attribute)) return kNone;
    const std::string text = xml.GetString(attribute);
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    if (errno != 0 || end == text.c_str() || *end != '\0') return kNone;
    if (value < INT32_MIN || value > static_cast<long long>(UINT32_MAX)) return kNone;
    return static_cast<uint32_t>(value);
}

void tesPageUID::Write(hcXML& xml, const char* attribute, uint32_t uid) { xml.SetInt(attribute, ToReference(uid)); }
