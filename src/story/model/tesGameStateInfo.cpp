/*
 * Turns local time into stamps and text for saved games, and keeps each slot's record together
 * with its own copy of the state document. A stamp is built by FromTime, written by FormatFull and
 * read back by ParseFull. Copying a record goes through SetState, so two records do not share a
 * document.
 */
#include "story/model/tesGameStateInfo.h"

#include <cstdio>

tesTimestamp tesTimestamp::FromTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    tesTimestamp stamp;
    // The C library counts years from 1900 and months from 0: 110 and 4 become 2010 and 5.
    stamp.year = static_cast<uint16_t>(local.tm_year + 1900);
    stamp.month = static_cast<uint8_t>(local.tm_mon + 1);
    stamp.day = static_cast<uint8_t>(local.tm_mday);
    stamp.hour = static_cast<uint8_t>(local.tm_hour);
    stamp.minute = static_cast<uint8_t>(local.tm_min);
    stamp.second = static_cast<uint8_t>(local.tm_sec);
    return stamp;
}

tesTimestamp tesTimestamp::Now() { return FromTime(std::time(nullptr)); }

std::string tesTimestamp::Format() const
{
    char text[64];
    std::snprintf(text, sizeof text, minute > 9 ? "%d/%d/%d %d:%d" : "%d/%d/%d %d:0%d", month, day, year, hour, minute);
    return text;
}

std::string tesTimestamp::FormatFull() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d/%d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return text;
}

bool tesTimestamp::ParseFull(const std::string& text)
{
    unsigned m = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // A full stamp converts exactly six fields. A character after the seconds lands in tail and
    // makes seven, so "12/15/2026 21:05:07x" is refused.
    if (std::sscanf(text.c_str(), "%u/%u/%u %u:%u:%u%c", &m, &d, &y, &h, &mi, &s, &tail) != 6) return false;
    // The year's bound keeps the cast to 16 bits lossless; second 60 is let through because
    // std::tm allows it for a leap second.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y > 65535 || h > 23 || mi > 59 || s > 60) return false;
    year = static_cast<uint16_t>(y);
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(d);
    hour = static_cast<uint8_t>(h);
    minute = static_cast<uint8_t>(mi);
    second = static_cast<uint8_t>(s);
    return true;
}

std::string CurrentTimeText() { return tesTimestamp::Now().FormatFull(); }

tesGameStateInfo::tesGameStateInfo(const tesGameStateInfo& other)
    : title(other.title), description(other.description), fileName(other.fileName), projectUid(other.projectUid),
      slot(other.slot), timestamp(other.timestamp)
{
    SetState(other.state.get());
}

tesGameStateInfo& tesGameStateInfo::operator=(const tesGameStateInfo& other)
{
    if (this == &other) return *this;
    title = other.title;
    description = other.description;
    fileName = other.fileName;
    projectUid = other.projectUid;
    slot = other.slot;
    timestamp = other.timestamp;
    SetState(other.state.get());
    return *this;
}

void tesGameStateInfo::SetState(const hcXML* document)
{
    // A document without a current element counts as none, and the copy held before is dropped.
    if (document == nullptr || !document->HasCursor()) {
        state.reset();
        return;
    }
    // A document whose root is the copied element.
    auto copy = std::make_unique<hcXML>(document->GetTag());
    copy->ReplaceCurrentWith(*document);
    state = std::move(copy);
}
