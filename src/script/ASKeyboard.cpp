/*
 * Gives scripts the KeyCode enumeration and a function that turns a key code into readable text.
 * Two tables hold the keys that are neither letters nor digits: a short one that is searched, and
 * a gapless one from 300 to 396 that is indexed directly. KeyName takes its texts from these
 * tables and RegisterKeyboardFunctions takes the enum members from the same entries, so the two
 * stay in step. Letters are in neither table, as their names and values come from the character
 * itself.
 */
#include "script/ASKeyboard.h"

#include "engine/script/ScriptRegistration.h"

#include <angelscript.h>

#include <cstdio>
#include <iterator>

using namespace AngelScript;

namespace {

// One key: its code, the KeyCode member registered for it and the text KeyName returns. The
// strings are literals, so the tables own nothing.
struct NamedKey
{
    int value;
    const char* enumName; // null: the key has a name but no KeyCode member (the digits)
    const char* text;
};

// Codes below the letters, and Delete.
const NamedKey kLowKeys[] = {
    {8, "KEY_BACK", "Back"},     {9, "KEY_TAB", "Tab"},         {13, "KEY_RETURN", "Return"},
    {27, "KEY_ESCAPE", "Escape"}, {32, "KEY_SPACE", "Spacebar"}, {127, "KEY_DELETE", "Delete"},
};

// The codes from 300 upward, one entry per code in rising order.
const NamedKey kHighKeys[] = {
    {300, "KEY_START", "Start"},
    {301, "KEY_LBUTTON", "LButton"},
    {302, "KEY_RBUTTON", "RButton"},
    {303, "KEY_CANCEL", "Cancel"},
    {304, "KEY_MBUTTON", "MButton"},
    {305, "KEY_CLEAR", "Clear"},
    {306, "KEY_SHIFT", "Shift"},
    {307, "KEY_ALT", "Alt"},
    {308, "KEY_CONTROL", "Control"},
    {309, "KEY_MENU", "Menu"},
    {310, "KEY_PAUSE", "Pause"},
    {311, "KEY_CAPITAL", "Caps Lock"},
    {312, "KEY_END", "End"},
    {313, "KEY_HOME", "Home"},
    {314, "KEY_LEFT", "Left"},
    {315, "KEY_UP", "Up"},
    {316, "KEY_RIGHT", "Right"},
    {317, "KEY_DOWN", "Down"},
    {318, "KEY_SELECT", "Select"},
    {319, "KEY_PRINT", "Print"},
    {320, "KEY_EXECUTE", "Execute"},
    {321, "KEY_SNAPSHOT", "Print screen"},
    {322, "KEY_INSERT", "Insert"},
    {323, "KEY_HELP", "Help"},
    {324, "KEY_NUMPAD0", "Numpad 0"},
    {325, "KEY_NUMPAD1", "Numpad 1"},
    {326, "KEY_NUMPAD2", "Numpad 2"},
    {327, "KEY_NUMPAD3", "Numpad 3"},
    {328, "KEY_NUMPAD4", "Numpad 4"},
    {329, "KEY_NUMPAD5", "Numpad 5"},
    {330, "KEY_NUMPAD6", "Numpad 6"},
    {331, "KEY_NUMPAD7", "Numpad 7"},
    {332, "KEY_NUMPAD8", "Numpad 8"},
    {333, "KEY_NUMPAD9", "Numpad 9"},
    {334, "KEY_MULTIPLY", "Multiply"},
    {335, "KEY_ADD", "Add"},
    {336, "KEY_SEPARATOR", "Separator"},
    {337, "KEY_SUBTRACT", "Subtract"},
    {338, "KEY_DECIMAL", "Decimal"},
    {339, "KEY_DIVIDE", "Divide"},
    {340, "KEY_F1", "F1"},
    {341, "KEY_F2", "F2"},
    {342, "KEY_F3", "F3"},
    {343, "KEY_F4", "F4"},
    {344, "KEY_F5", "F5"},
    {345, "KEY_F6", "F6"},
    {346, "KEY_F7", "F7"},
    {347, "KEY_F8", "F8"},
    {348, "KEY_F9", "F9"},
    {349, "KEY_F10", "F10"},
    {350, "KEY_F11", "F11"},
    {351, "KEY_F12", "F12"},
    {352, "KEY_F13", "F13"},
    {353, "KEY_F14", "F14"},
    {354, "KEY_F15", "F15"},
    {355, "KEY_F16", "F16"},
    {356, "KEY_F17", "F17"},
    {357, "KEY_F18", "F18"},
    {358, "KEY_F19", "F19"},
    {359, "KEY_F20", "F20"},
    {360, "KEY_F21", "F21"},
    {361, "KEY_F22", "F22"},
    {362, "KEY_F23", "F23"},
    {363, "KEY_F24", "F24"},
    {364, "KEY_NUMLOCK", "Num Lock"},
    {365, "KEY_SCROLL", "Scroll Lock"},
    {366, "KEY_PAGEUP", "Page up"},
    {367, "KEY_PAGEDOWN", "Page down"},
    {368, "KEY_NUMPAD_SPACE", "Numpad Space"},
    {369, "KEY_NUMPAD_TAB", "Numpad Tab"},
    {370, "KEY_NUMPAD_ENTER", "Numpad Enter"},
    {371, "KEY_NUMPAD_F1", "Numpad F1"},
    {372, "KEY_NUMPAD_F2", "Numpad F2"},
    {373, "KEY_NUMPAD_F3", "Numpad F3"},
    {374, "KEY_NUMPAD_F4", "Numpad F4"},
    {375, "KEY_NUMPAD_HOME", "Numpad Home"},
    {376, "KEY_NUMPAD_LEFT", "Numpad Left"},
    {377, "KEY_NUMPAD_UP", "Numpad Up"},
    {378, "KEY_NUMPAD_RIGHT", "Numpad Right"},
    {379, "KEY_NUMPAD_DOWN", "Numpad Down"},
    {380, "KEY_NUMPAD_PAGEUP", "Numpad Page up"},
    {381, "KEY_NUMPAD_PAGEDOWN", "Numpad Page down"},
    {382, "KEY_NUMPAD_END", "Numpad End"},
    {383, "KEY_NUMPAD_BEGIN", "Numpad Begin"},
    {384, "KEY_NUMPAD_INSERT", "Numpad Insert"},
    {385, "KEY_NUMPAD_DELETE", "Numpad Delete"},
    {386, "KEY_NUMPAD_EQUAL", "Numpad Equal"},
    {387, "KEY_NUMPAD_MULTIPLY", "Numpad Multiply"},
    {388, "KEY_NUMPAD_ADD", "Numpad Add"},
    {389, "KEY_NUMPAD_SEPARATOR", "Numpad Separator"},
    {390, "KEY_NUMPAD_SUBTRACT", "Numpad Subtract"},
    {391, "KEY_NUMPAD_DECIMAL", "Numpad Decimal"},
    {392, "KEY_NUMPAD_DIVIDE", "Numpad Divide"},
    {393, "KEY_WINDOWS_LEFT", "Windows left"},
    {394, "KEY_WINDOWS_RIGHT", "Windows right"},
    {395, "KEY_WINDOWS_MENU", "Menu"},
    {396, "KEY_COMMAND", "Command"},
};

// Code minus 300 is the position in kHighKeys: 311 reads entry 11, Caps Lock. The lookup does not
// compare the value field, so the order of the entries must match the codes.
constexpr int kFirstHigh = 300;
// 396 - 300 + 1 is 97, so an added or dropped entry stops the build. Only the count is checked;
// the order is up to whoever edits the table.
static_assert(std::size(kHighKeys) == 97, "one entry per code from 300 to 396");

// Adds one member to KeyCode, which must already be registered. The engine answers a negative
// number on failure, for example for a name that is already taken.
void Value(asIScriptEngine* engine, const char* name, int value)
{
    const int r = engine->RegisterEnumValue("KeyCode", name, value);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

// Tries the character ranges, then the low table, then the high one, and ends with a text that
// holds the number, so the result is never empty. Lowercase codes are not mapped to letters: 65
// gives "A", but 97 gives "Undefined (97)".
std::string KeyName(uint32_t code)
{
    // Letters and digits are named by their own character.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
    // These codes have gaps, so the six entries are compared one by one.
    for (const NamedKey& key : kLowKeys)
        if (static_cast<uint32_t>(key.value) == code) return key.text;
    // Both bounds are needed before the subtraction is used as an index: 299 would wrap round to a
    // huge unsigned number and 397 would lie past the end. The last accepted code, 396, reads
    // entry 96.
    if (code >= kFirstHigh && code < kFirstHigh + std::size(kHighKeys)) return kHighKeys[code - kFirstHigh].text;
    char text[32];
    // The longest text, with -2147483648 in it, has 23 characters and fits with its terminator.
    // Codes from 2^31 upward are shown as negative numbers because of the cast.
    std::snprintf(text, sizeof text, "Undefined (%d)", static_cast<int>(code));
    return text;
}

namespace {
void KeyNameGeneric(asIScriptGeneric* generic)
{
    std::string name = KeyName(generic->GetArgDWord(0));
    generic->SetReturnObject(&name);
}
} // namespace

// Meant to run once for an engine, after the string type is registered, since the declaration of
// KeyName returns one. The enum itself has to come before its values.
void RegisterKeyboardFunctions(asIScriptEngine* engine)
{
    int r = engine->RegisterEnum("KeyCode");
    HC_SCRIPT_ASSERT(r);
    // The loops pass enumName on without a null test, which holds as long as each table entry has
    // one.
    for (const NamedKey& key : kLowKeys) Value(engine, key.enumName, key.value);
    // Registers KEY_A to KEY_Z with the values 65 to 90, the codes KeyName accepts as letters. The
    // temporary string lives until the call has returned, so its characters stay valid throughout.
    for (char letter = 'A'; letter <= 'Z'; ++letter) Value(engine, (std::string("KEY_") + letter).c_str(), letter);
    for (const NamedKey& key : kHighKeys) Value(engine, key.enumName, key.value);
    // A text returned by value goes through the generic convention: the engine's return slot is aligned to
    // 4 bytes only, and the engine copies the text into it itself.
    r = engine->RegisterGlobalFunction("string KeyName(uint)", asFUNCTION(KeyNameGeneric), asCALL_GENERIC);
    HC_SCRIPT_ASSERT(r);
}
