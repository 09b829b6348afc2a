#pragma once
// The record of one saved game slot, its local time stamp, and the interface of the provider that saves and
// loads slots (the game-state manager calls it; the editor and the runner install their own).
#include "engine/core/hcXML.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

struct tesTimestamp
{
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;

    static tesTimestamp Now();
    static tesTimestamp FromTime(std::time_t time);
    // "5/3/2010 9:05": the date without leading zeros, the minute padded.
    std::string Format() const;
    // "12/15/2026 21:05:07": the saved game's "timestamp" attribute.
    std::string FormatFull() const;
    // Reads FormatFull's form back; false (and unchanged) for anything else.
    bool ParseFull(const std::string& text);
};

// The current local time as the saved game's "timestamp" attribute.
std::string CurrentTimeText();

// One saved slot. Copying deep-copies the state document.
class tesGameStateInfo
{
public:
    tesGameStateInfo() : timestamp(tesTimestamp::Now()) {}
    tesGameStateInfo(const tesGameStateInfo& other);
    tesGameStateInfo& operator=(const tesGameStateInfo& other);

    // Keeps a deep copy of the document's current element (none for null).
    void SetState(const hcXML* document);
    hcXML* GetState() const { return state.get(); }

    std::string title;
    std::string description;
    std::string fileName;
    int32_t projectUid = -1;
    int32_t slot = 0;
    tesTimestamp timestamp;

private:
    std::unique_ptr<hcXML> state;
};

class tesGameStateProvider
{
public:
    virtual ~tesGameStateProvider() = default;
    virtual bool HasState(int32_t slot) = 0;
    // The slot's record, kept by the provider; null when the slot is empty.
    virtual const tesGameStateInfo* GetStateInfo(int32_t slot) = 0;
    virtual bool SaveState(int32_t slot, const std::string& title) = 0;
    virtual bool LoadState(int32_t slot) = 0;
};
