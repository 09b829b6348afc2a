// The text forms of values: colours, numbers, booleans, hexadecimal, UTF-8 and UTF-16 text, markup vectors
// and variants, each read from the same input.
#include "FuzzSupport.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcRelativeVec4.h"
#include "engine/core/properties/PropertyText.h"
#include "engine/script/ASVariant.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InitEngine();
    const std::string text = fuzz::AsText(data, size);
    hcColor color;
    if (color.Parse(text)) {
        (void)color.ToString();
        (void)color.ToARGB();
        (void)hcColor::Lerp(color, hcColor(text), color.r);
    }
    (void)ParseHex(text);
    (void)ParseBool(text);
    (void)Trim(text);
    (void)property_text::ParseInt32(text);
    const double number = property_text::ParseDouble(text);
    (void)property_text::TruncateToInt32(number);
    (void)property_text::FormatG(number);
    (void)FloatToString(static_cast<float>(number));
    (void)RoundVector2({static_cast<float>(number), -static_cast<float>(number)}, int(size % 12));
    (void)RectFromVector4({static_cast<float>(number), 0, static_cast<float>(number), static_cast<float>(-number)});
    const std::u16string wide = Utf8ToWideReplacing(text);
    (void)WideToUtf8(wide);
    try {
        (void)Utf8ToWide(text);
    } catch (const std::runtime_error&) {
        // malformed text is refused by the strict conversion, as it must be
    }
    (void)GetToken(wide, int(size % 7), u']');
    ASVariant variant(text);
    (void)variant.GetInt();
    (void)variant.ToBool();
    ASVariant copy(static_cast<float>(number));
    copy.SetString(text);
    (void)copy.GetNumber();
    return 0;
}
