#pragma once
// Answers the cast member dialog in tests: a function fills its fields, and its result is the dialog's result.
#include "editor/panes/cast/CastMemberDialog.h"

#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

template <>
class wxExpectModal<CastMemberDialog> : public wxExpectModalBase<CastMemberDialog>
{
public:
    explicit wxExpectModal(std::function<int(CastMemberDialog*)> fill) : m_fill(std::move(fill)) {}

protected:
    int OnInvoked(CastMemberDialog* dialog) const override { return m_fill(dialog); }

private:
    std::function<int(CastMemberDialog*)> m_fill;
};

using ExpectCast = wxExpectModal<CastMemberDialog>;

// Types the name and presses OK as the author would: the dialog's own OK check decides.
inline int TypeNameAndOk(CastMemberDialog* dialog, const std::string& name)
{
    dialog->GetNameField()->ChangeValue(wxString::FromUTF8(name));
    return dialog->ApplyName() ? wxID_OK : wxID_CANCEL;
}
