#pragma once
// A message box answered in tests (with wx/testing.h's wxTEST_DIALOG), keeping its text and caption.
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>

// Answers a message box and keeps its text and caption.
class AnswerMessage : public wxExpectModal<wxMessageDialog>
{
public:
    AnswerMessage(int answer, std::string* text = nullptr, std::string* caption = nullptr)
        : wxExpectModal<wxMessageDialog>(answer), m_answer(answer), m_text(text), m_caption(caption)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        if (m_text != nullptr) *m_text = dialog->GetMessage().utf8_string();
        if (m_caption != nullptr) *m_caption = dialog->GetTitle().utf8_string();
        return m_answer;
    }

private:
    int m_answer;
    std::string* m_text;
    std::string* m_caption;
};
