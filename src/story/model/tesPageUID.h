#pragma once
// Page and screen uids. A uid is an unsigned 32-bit value; page references, the action runner's owners, saved
// games, the story log and edit positions carry it as a signed 32-bit number with the same bits, and files
// may hold either decimal form ("4294967294" or "-2"). Every conversion between the forms goes through here.
#include <cstdint>

class hcXML;

class tesPageUID
{
public:
    static constexpr uint32_t kNone = 0;
    // The first uid a cleared story hands out; 1 to 3 stay free for the page references.
    static constexpr uint32_t kFirst = 10;

    // Whether a uid can be a page's identity: not none, not a page reference (1 to 3), and not the all-ones
    // value, which the signed form reads as -1 ("none" for edit positions and runner owners).
    static constexpr bool IsUsable(uint32_t uid) { return uid > 3 && uid != UINT32_MAX; }

    // The signed form of a uid (a page reference to it), and the uid a reference names.
    static constexpr int32_t ToReference(uint32_t uid) { return static_cast<int32_t>(uid); }
    static constexpr uint32_t FromReference(int32_t reference) { return static_cast<uint32_t>(reference); }
    // Whether a page reference names a page by uid (rather than none, next page, next chapter or preceding page).
    static constexpr bool IsUIDReference(int32_t reference) { return IsUsable(FromReference(reference)); }

    // Reads a uid attribute in either decimal form; absent, not a whole number or outside both ranges gives
    // kNone.
    static uint32_t Read(const hcXML& xml, const char* attribute);
    // Writes the uid in the signed form files have always held.
    static void Write(hcXML& xml, const char* attribute, uint32_t uid);

    // Gives every chapter page and screen of the "Story" element at the cursor whose uid lies between the
    // page references and kFirst (4 to 9: hand-edited files; packages put their splash pages there) a fresh
    // uid above every uid the story holds, and points the "page-uid" references to such a uid at the first
    // page that held it. Each change is logged as a warning. Returns how many pages were renumbered.
    static int RenumberReserved(hcXML& story);
};
