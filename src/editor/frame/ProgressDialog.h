#pragma once
// The editor's one progress window, driven by long operations (imports, exports, rebuilding the asset
// library, writing packages). Calls without a shown dialog do nothing.
#include <string>

class wxWindow;

void ShowProgressDialog(wxWindow* parent, const std::string& title, const std::string& message);
// The fraction 0 to 1 (larger values show the gauge full, smaller ones empty); an empty message keeps the
// text shown.
void UpdateProgressDialog(float fraction, const std::string& message);
void HideProgressDialog();
bool IsProgressDialogShown();
// The gauge position shown (0 to 100), -1 without a dialog.
int GetProgressDialogPosition();
