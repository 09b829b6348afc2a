#pragma once
// The four actions that move the story player elsewhere: to another page, into a thread of the page being
// played, to a label of the running lists, or out of play. None waits; all but the label jump are refused by
// screens. A page change or the end deletes the list the action belongs to, so nothing of the action is
// touched after it asks for one.
#include "story/actions/tesAction.h"

#include <cstdint>
#include <string>

class tesActGoto : public tesAction
{
public:
    static constexpr const char* kType = "goto";

    tesActGoto();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    int32_t GetPageReference() const { return m_pageReference; }
    const std::string& GetPageName() const { return m_pageName; }

    // The change callback of the "Page" row; the user data is the action.
    static void OnPageChosen(hcProperty* property, void* action);

private:
    int32_t m_pageReference = 0;
    // The editor's position in the page choices; never written.
    int32_t m_choiceIndex = 0;
    // The target as the summary shows it; refreshed only when a page is chosen.
    std::string m_pageName;
};

class tesActThread : public tesAction
{
public:
    static constexpr const char* kType = "thread";

    tesActThread();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    // Looks the thread up in the page being played, not the page the action was written on.
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    const std::string& GetThreadName() const { return m_threadName; }

private:
    std::string m_threadName;
};

class tesActGotoLabel : public tesAction
{
public:
    static constexpr const char* kType = "goto-label";

    tesActGotoLabel() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;

    const std::string& GetLabelName() const { return m_labelName; }

private:
    std::string m_labelName;
};

class tesActExit : public tesAction
{
public:
    static constexpr const char* kType = "exit";

    tesActExit();

    // Stops play; nothing when the story is not playing.
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
};
