/*
 * Edits markup in a Scintilla text control and helps the author while typing. A typed character
 * reaches OnCharAdded, which scans the text before the caret and, by the state found there,
 * inserts a template, quotes or an end tag, or opens a completion list. ShowCompletion picks a
 * list from the same kind of scan, and OnAutoCompSelection replaces the entries that stand for
 * more than their own text. Edits also restart a timer that reports them as one change event.
 * Positions are byte offsets into the control's UTF-8 buffer, so scan results and caret positions
 * can be compared directly.
 */
#include "editor/inspector/markup/wxTMLEditor.h"

#include "editor/app/RootFolder.h"
#include "editor/inspector/markup/MarkupCompletion.h"
#include "editor/inspector/markup/MarkupContext.h"
#include "editor/inspector/markup/MarkupSchema.h"
#include "editor/inspector/markup/MarkupSource.h"

#include <wx/colordlg.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>

wxDEFINE_EVENT(wxEVT_MARKUP_CHANGED, wxCommandEvent);

namespace {

constexpr int kTextId = 0;
constexpr int kTimerId = 1;
// The quiet time that must follow the last edit: edits at 0, 400 and 900 ms lead to a single event
// at about 1900 ms.
constexpr int kChangeDelayMs = 1000;

// The vocabulary the colouring treats as known tag and attribute names.
const char* const kKnownNames =
    "resources animation audio font script texture group text systemtext border button container canvas canvasset "
    "smartcanvas image set menu object sequence !-- ![CDATA[ ]] -- name type position pivot size scale rotation "
    "visible hidden color opacity blending behind-parent fit speed align-x align-y mirror flip enabled default hover "
    "pressed disabled caption state transition time frame rect flip-u flip-v flip-uv strip loop width height x y "
    "source face size charset stretchh bold italic aa smooth unicode padding spacing common kerning kernings first "
    "second amount lineheight base scalew scaleh chars char id xoffset yoffset xadvance info meta thumbnail author "
    "comment body buttons filter placement start end sine preview volume who phrase option page-uid thread action "
    "page action timed infinite skipable desc method fade slide distance to smooth show wait layer story chapter "
    "global xml version encoding expose value interval range mask region index frame-size pixelated canvas-size "
    "count pages bottom locked exclusive animation-speed video channel tile significant closed traits animatecolor "
    "animateopacity animaterotation animatescale animatex animatey constantrotation showdialogue showname showonwait "
    "showlog from to offset reverse stop clip portrait animatetexturex animatetexturey target label shape mode uv "
    "mask-uv point coord significant dynamic gamestatethumbnail gamestateinfo slot hide click-sound hover-sound class "
    "binding attribute slider thumb bar scrollcanvas scroll-position relative bold italic ideal font-size wrap trim "
    "custom custom-unnamed format prefab screen actor-color";

// The colour is written only when the dialog is confirmed; on false the caller's value is
// unchanged.
bool ChooseWithDialog(wxWindow* parent, wxColour& colour)
{
    wxColourData data;
    data.SetChooseFull(true);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    colour = dialog.GetColourData().GetColour();
    return true;
}

// Shared by all editors. SetColourChooser turns a null chooser back into the dialog, so this can
// be called without a check.
wxTMLEditor::ColourChooser g_colourChooser = ChooseWithDialog;

// Judges the whole line, including what follows the caret. A line with just "<Image " is
// unfinished, while one that already has an '=' or '>' gets no template, so a blank typed into an
// existing tag inserts nothing.
bool IsLineUnfinished(const std::string& line)
{
    return line.find('>') == std::string::npos && line.find('=') == std::string::npos;
}

} // namespace

void wxTMLEditor::SetColourChooser(ColourChooser chooser)
{
    g_colourChooser = chooser ? chooser : ChooseWithDialog;
}

wxTMLEditor::wxTMLEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int fontSize,
                         long style)
    : wxWindow(parent, id, pos, size, style, "panel"), m_timer(std::make_unique<wxTimer>(this, kTimerId))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStyledTextCtrl(this, kTextId, wxDefaultPosition, wxSize(640, 200), wxBORDER_STATIC);
    m_text->SetLexer(wxSTC_LEX_XML);
    // Markup text crosses as "\n" (the document printer's line ends).
    m_text->SetEOLMode(wxSTC_EOL_LF);

    wxFont font(wxFontInfo(fontSize).Family(wxFONTFAMILY_TELETYPE));
    // The first installed face wins; when none is installed, the generic fixed-width family chosen
    // above remains.
    for (const char* face : {"Consolas", "Lucida Console", "Courier New"}) {
        if (wxFontEnumerator::IsValidFacename(face)) {
            font.SetFaceName(face);
            break;
        }
    }
    m_text->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    // Copies the default style, with the font just set, to the other styles. It must come before
    // the rows below, because it would wipe out their bold and colour settings.
    m_text->StyleClearAll();

    // Tab width and indent are both 2 and tabs are in use, so one level is one tab character. The
    // indents computed in OnCharAdded are columns: 4 columns are written as two tabs.
    m_text->SetTabWidth(2);
    m_text->SetUseTabs(true);
    m_text->SetIndent(2);
    m_text->SetTabIndents(true);
    m_text->SetBackSpaceUnIndents(true);
    m_text->SetMarginLeft(0);
    m_text->SetMarginRight(0);
    m_text->SetMarginWidth(1, 0);

    m_text->EmptyUndoBuffer();
    m_text->SetLexer(wxSTC_LEX_XML);
    m_text->SetKeyWords(0, kKnownNames);
    m_text->AutoCompSetIgnoreCase(true);
    // Lists keep their own order (schema order); the control sorts only its lookup index.
    m_text->AutoCompSetOrder(wxSTC_ORDER_CUSTOM);
    // Must be the separator ShowList joins with, or the control could not tell the entries apart.
    m_text->AutoCompSetSeparator(kMarkupListSeparator);
    m_text->AutoCompSetTypeSeparator(kMarkupTypeSeparator);

    // One row per style number of the XML lexer. Where coloured is false the colour bytes are
    // ignored and the foreground stays: row 1 only turns bold.
    struct StyleRow
    {
        int style;
        bool bold;
        bool coloured;
        unsigned char r, g, b;
    };
    const StyleRow styles[] = {{0, false, true, 128, 128, 128}, {1, true, false, 0, 0, 0},
                               {2, false, true, 255, 0, 0},     {3, false, true, 128, 0, 0},
                               {4, false, true, 255, 0, 0},     {5, false, true, 0, 0, 192},
                               {6, false, true, 0, 0, 192},     {7, false, true, 0, 0, 192},
                               {8, false, true, 255, 0, 0},     {9, false, true, 0, 128, 0},
                               {11, true, false, 0, 0, 0},      {12, true, false, 0, 0, 0},
                               {13, true, false, 0, 0, 0}};
    for (const StyleRow& row : styles) {
        m_text->StyleSetBold(row.style, row.bold);
        if (row.coloured) m_text->StyleSetForeground(row.style, wxColour(row.r, row.g, row.b));
    }

    // The editor's own context menu carries the completion command.
    m_text->UsePopUp(wxSTC_POPUP_NEVER);

    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Layout();
    m_text->SetFocus();
    m_modified = false;

    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Layout();
        event.Skip();
    });
    Bind(wxEVT_TIMER, &wxTMLEditor::OnChangeTimer, this, kTimerId);
    // The text handlers are bound after the setup above, so none of it is taken for an edit.
    m_text->Bind(wxEVT_STC_CHANGE, &wxTMLEditor::OnTextChanged, this);
    m_text->Bind(wxEVT_STC_CHARADDED, &wxTMLEditor::OnCharAdded, this);
    m_text->Bind(wxEVT_KEY_DOWN, &wxTMLEditor::OnKey, this);
    m_text->Bind(wxEVT_STC_AUTOCOMP_SELECTION, &wxTMLEditor::OnAutoCompSelection, this);
    m_text->Bind(wxEVT_CONTEXT_MENU, &wxTMLEditor::OnContextMenu, this);
}

wxTMLEditor::~wxTMLEditor()
{
    // Drops a pending notice: an edit made less than a second before destruction sends no change
    // event.
    m_timer->Stop();
}

void wxTMLEditor::SetMarkup(const wxString& text, bool hideRoot, bool modified)
{
    SetMarkupUtf8(text.utf8_string(), hideRoot, modified);
}

void wxTMLEditor::SetMarkupUtf8(const std::string& text, bool hideRoot, bool modified)
{
    m_text->Freeze();
    if (!hideRoot) {
        m_text->SetText(wxString::FromUTF8(text));
    } else {
        std::string prefix, inner, suffix;
        if (SplitMarkupRoot(text, prefix, inner, suffix)) {
            m_rootPrefix = prefix;
            m_rootSuffix = suffix;
            m_text->SetText(wxString::FromUTF8(inner));
        }
    }
    m_text->Thaw();
    // Otherwise Undo would bring back the text from before the load.
    m_text->EmptyUndoBuffer();
    // Comes after SetText, whose change notification has already set the flag and started the
    // timer. With false the timer then finds nothing to report; with true one change event follows
    // after the delay.
    m_modified = modified;
}

std::string wxTMLEditor::GetMarkupUtf8(bool wrap) const
{
    const char* bytes = m_text->GetCharacterPointer();
    // The length is given explicitly, so a zero byte inside the text does not cut the copy short.
    std::string text(bytes ? bytes : "", static_cast<size_t>(m_text->GetLength()));
    if (!wrap) return text;
    // Prefix and suffix fall back to the defaults independently. As long as no root was split off,
    // "<A/>" comes back as three lines with the default root around it.
    return (m_rootPrefix.empty() ? std::string(kDefaultMarkupRootPrefix) : m_rootPrefix) + text +
           (m_rootSuffix.empty() ? std::string(kDefaultMarkupRootSuffix) : m_rootSuffix);
}

wxString wxTMLEditor::GetMarkup(bool wrap) const
{
    return wxString::FromUTF8(GetMarkupUtf8(wrap));
}

bool wxTMLEditor::IsEmpty() const
{
    return m_text->GetLength() == 0;
}

int wxTMLEditor::GetZoom() const
{
    return m_text->GetZoom();
}

void wxTMLEditor::SetZoom(int zoom)
{
    m_text->SetZoom(zoom);
}

void wxTMLEditor::SetWordWrap(bool wrap)
{
    m_text->SetWrapMode(wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}

void wxTMLEditor::OnTextChanged(wxStyledTextEvent& event)
{
    m_modified = true;
    m_timer->Stop();
    m_timer->StartOnce(kChangeDelayMs);
    event.Skip();
}

void wxTMLEditor::OnChangeTimer(wxTimerEvent&)
{
    if (!m_modified) return;
    // Cleared before the event goes out, so an edit made by one of its handlers sets the flag
    // again and gets its own notice.
    m_modified = false;
    wxCommandEvent changed(wxEVT_MARKUP_CHANGED, GetId());
    changed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changed);
}

// Scans from the start of the document each time, so no parse state has to be kept in step with
// edits; the cost grows with the position. The length is clamped to the text, so a caller may pass
// caret - 1 even at position 0.
MarkupContext wxTMLEditor::ScanTo(long length) const
{
    MarkupContext context;
    const char* bytes = m_text->GetCharacterPointer();
    const long size = m_text->GetLength();
    if (length > size) length = size;
    if (length < 0) length = 0;
    context.Scan(bytes ? bytes : "", static_cast<size_t>(length));
    return context;
}

// Gives '\0' outside the text, so tests for a quote or '>' at either end simply fail.
char wxTMLEditor::CharAt(long position) const
{
    if (position < 0 || position >= m_text->GetLength()) return '\0';
    return static_cast<char>(m_text->GetCharAt(position));
}

void wxTMLEditor::SetCaret(long position)
{
    m_text->SetSelection(position, position);
}

void wxTMLEditor::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool plainModifiers = !event.ControlDown() && !event.AltDown();
    // With a completion list open, Tab chooses its entry as usual.
    if (key == WXK_TAB && plainModifiers && !m_text->AutoCompActive()) {
        // A move can be handled without finding a target. The key is then used up as well and no
        // tab is inserted; only a declined one goes on to the control.
        if ((event.ShiftDown() && SelectPreviousValue()) || SelectNextValue()) return;
    } else if ((key == WXK_SPACE || key == 'J') && event.ControlDown() && !event.AltDown() && !event.ShiftDown()) {
        ShowCompletion();
        return;
    }
    // The control types and navigates with the keys passed on here.
    event.Skip();
}

// Applies the move worked out by the free function of the same name; without the leading colons
// the call would look up this member instead. The selection changes only when there is a target,
// while the result tells OnKey whether the key is used up.
bool wxTMLEditor::SelectNextValue()
{
    const char* bytes = m_text->GetCharacterPointer();
    const MarkupValueMove move =
        ::SelectNextValue(bytes ? bytes : "", static_cast<size_t>(m_text->GetLength()), m_text->GetCurrentPos());
    if (move.moved) m_text->SetSelection(move.anchor, move.caret);
    return move.handled;
}

bool wxTMLEditor::SelectPreviousValue()
{
    const char* bytes = m_text->GetCharacterPointer();
    const MarkupValueMove move =
        ::SelectPreviousValue(bytes ? bytes : "", static_cast<size_t>(m_text->GetLength()), m_text->GetCurrentPos());
    if (move.moved) m_text->SetSelection(move.anchor, move.caret);
    return move.handled;
}

// Runs once the control has inserted the character, which therefore lies at caret - 1; scanning up
// to there gives the state it was typed in. InsertText raises no such event, so inserted text
// triggers no further aids. It also leaves the caret in front of the new text, which is why the
// branches place the caret themselves.
void wxTMLEditor::OnCharAdded(wxStyledTextEvent& event)
{
    const int key = event.GetKey();
    const long caret = m_text->GetCurrentPos();
    const int line = m_text->LineFromPosition(caret);
    switch (key) {
    case '\n': {
        if (line == 0) break;
        // The caret is already on the new line, so the line just ended is line - 1.
        int indent = m_text->GetLineIndentation(line - 1);
        std::string previous = m_text->GetLine(line - 1).utf8_string();
        while (!previous.empty() && std::strchr(" \t\r\n", previous.back())) previous.pop_back();
        // After "<Group>" at indent 2 the new line gets 4; after "<Image/>" it stays at 2.
        if (previous.size() >= 1 && previous.back() == '>' && (previous.size() < 2 || previous[previous.size() - 2] != '/'))
            indent += 2;
        m_text->SetLineIndentation(line, indent);
        SetCaret(m_text->GetLineIndentPosition(line));
        break;
    }
    case ' ': {
        if (!m_templates) break;
        // The scan stops before the blank. With it, the state would already be past the tag name
        // and the name typed could not be looked up as such.
        const MarkupContext context = ScanTo(caret - 1);
        if (context.GetState() != MarkupContext::kTagName) break;
        const MarkupSchemaTag* tag = FindSchemaTag(context.GetName(), context.GetOpenElement());
        if (!tag || !IsLineUnfinished(m_text->GetLine(line).utf8_string())) break;
        // Depth 1 means that only the implicit root is open, so the element is typed at the top
        // level.
        const MarkupTemplate& insert = tag->TemplateFor(context.GetDepth() == 1);
        // Counts bytes, the unit of the control's positions.
        const long length = static_cast<long>(std::strlen(insert.text));
        if (length == 0) break;
        m_text->InsertText(caret, wxString::FromUTF8(insert.text));
        // For a template name="" with off 6 and sellen 0, the caret lands between the quotes. In
        // the other case the whole insertion is selected, so the next key typed replaces it.
        if (insert.off != 0 || !insert.select) {
            const long anchor = caret + insert.off;
            m_text->SetSelection(anchor, insert.sellen < 1 ? anchor : anchor + insert.sellen);
        } else {
            m_text->SetSelection(caret, caret + length);
        }
        break;
    }
    case '"': {
        if (!m_templates) break;
        // The quote was typed right before the closing one that was already there. In a="x" the
        // typed quote lands at 4 with the old one behind it at 5; deleting the typed one moves the
        // old one to 4, and the caret goes to 5, behind it.
        if (ScanTo(caret - 1).GetState() == MarkupContext::kDoubleQuoted && CharAt(caret) == '"') {
            m_text->DeleteRange(caret - 1, 1);
            SetCaret(caret);
        }
        break;
    }
    case '/': {
        const MarkupContext context = ScanTo(caret - 1);
        // An empty tag name means the slash directly follows '<', so an end tag begins and its
        // name is offered. Elsewhere in a tag the slash ends the element, so the '>' is added
        // unless one is there. In text or a quoted value neither happens.
        if (context.GetState() == MarkupContext::kTagName && context.GetName().empty()) {
            ShowCompletion();
        } else if (m_templates &&
                   (context.GetState() == MarkupContext::kTagName || context.GetState() == MarkupContext::kInTag) &&
                   CharAt(caret) != '>') {
            m_text->InsertText(caret, ">");
            SetCaret(caret + 1);
        }
        break;
    }
    case '<':
        // Here the scan includes the typed '<', so that the state is an empty tag name.
        ShowSchemaCompletion(ScanTo(caret));
        break;
    case '=':
        if (!m_templates) break;
        // A quote already behind the caret serves as the closing one. Either way the caret ends up
        // between two quotes.
        m_text->InsertText(caret, CharAt(caret) == '"' ? "\"" : "\"\"");
        SetCaret(caret + 1);
        break;
    case '>': {
        if (!m_templates) break;
        const MarkupContext before = ScanTo(caret - 1);
        const int state = before.GetState();
        // A slash before the '>' closes the element itself, and a '>' behind the caret shows that
        // the tag had its end already; neither needs an end tag.
        if ((state != MarkupContext::kTagName && state != MarkupContext::kInTag) || m_text->GetAnchor() <= 1 ||
            CharAt(caret - 2) == '/' || CharAt(caret) == '>')
            break;
        // Only a start tag gets its end: an end tag or the end of a comment opens nothing.
        const MarkupContext after = ScanTo(caret);
        const std::string name = after.GetName();
        // Read completely before the first insertion below, since an edit may move the control's
        // buffer.
        const char* bytes = m_text->GetCharacterPointer();
        long tagStart = caret - 1;
        while (tagStart > 0 && bytes[tagStart - 1] != '<') --tagStart;
        // tagStart is the position right after the last '<'. For "<A>" typed at the start it is 1,
        // which equals the name position on the stack. For an end tag the innermost open element
        // is an earlier one, so the positions differ.
        if (after.GetDepth() == 0 || after.GetStack().back().second != tagStart || name.empty() || name == "Resources")
            break;
        const int indent = m_text->GetLineIndentation(line);
        // Sets one indent, in columns, for each line below the tag's line. The number of values
        // must match the line ends in the inserted text, 13 for a Button; one more would re-indent
        // a line of the author's that follows.
        auto indentLines = [this, line](std::initializer_list<int> indents) {
            int n = line + 1;
            for (int value : indents) m_text->SetLineIndentation(n++, value);
        };
        const int v = indent;
        if (name == "Button") {
            m_text->InsertText(caret, "\n<Default>\t<!-- Default state -->\n\n</Default>\n<Hover>\t<!-- Hover state "
                                      "-->\n\n</Hover>\n<Pressed>\t<!-- Pressed state -->\n\n</Pressed>\n<Disabled>\t<!-- "
                                      "Disabled state -->\n\n</Disabled>\n</Button>");
            indentLines({v + 2, v + 4, v + 2, v + 2, v + 4, v + 2, v + 2, v + 4, v + 2, v + 2, v + 4, v + 2, v});
            // The second line below the tag is the empty one inside the Default state.
            SetCaret(m_text->GetLineIndentPosition(line + 2));
        } else if (name == "Set") {
            m_text->InsertText(caret, "\n<State name=\"Default\">\t<!-- Default state -->\n\t\n</State>\n</Set>");
            indentLines({v + 2, v + 4, v + 2, v});
            SetCaret(m_text->GetLineIndentPosition(line + 2));
        } else if (name == "Menu") {
            m_text->InsertText(caret, "\n<Buttons button=\"\" spacing=\"0\" size=\"640,48\"/>\n</Menu>");
            indentLines({v + 2, v});
            // The 17 characters of <Buttons button=" are skipped, so the caret stands between the
            // quotes of the first attribute.
            SetCaret(m_text->GetLineIndentPosition(line + 1) + 17);
        } else {
            m_text->InsertText(caret, wxString::FromUTF8("\n</" + name + ">"));
            indentLines({v});
            // The caret stays right behind the start tag. A following Enter then opens a deeper
            // line between the two tags through the '\n' case above.
            SetCaret(caret);
        }
        break;
    }
    default:
        break;
    }
    event.Skip();
}

void wxTMLEditor::ShowList(const std::vector<std::string>& entries, size_t typed)
{
    std::vector<std::string> listable;
    for (const std::string& entry : entries)
        if (IsListableName(entry)) listable.push_back(entry);
    // Also guarantees that the joined string below has a last character to remove.
    if (listable.empty()) return;
    m_shownEntries = listable;
    m_shownTyped = typed;
    std::string list = JoinWordList(listable, kMarkupListSeparator);
    list.pop_back();
    // The count tells the control how many bytes before the caret belong to the entry. After "<Im"
    // with 2 typed, choosing "Image" gives "<Image" and not "<ImImage".
    m_text->AutoCompShow(static_cast<int>(typed), wxString::FromUTF8(list));
}

void wxTMLEditor::ShowCompletion()
{
    const long caret = m_text->GetCurrentPos();
    const MarkupCompletion completion = ChooseCompletion(ScanTo(caret));
    switch (completion.kind) {
    case MarkupCompletion::kEndTag: {
        const int line = m_text->LineFromPosition(caret);
        if (line > 0) {
            // Moves the line back one level, to where the start tag is expected: 4 becomes 2, and
            // 2 or less becomes 0. This happens before the list opens, because the edit shifts the
            // text the list is anchored to.
            const int indent = m_text->GetLineIndentation(line);
            m_text->SetLineIndentation(line, indent > 2 ? indent - 2 : 0);
        }
        ShowList(completion.entries, completion.typed);
        break;
    }
    case MarkupCompletion::kWords:
        ShowList(completion.entries, completion.typed);
        break;
    case MarkupCompletion::kAssetNames:
        ShowAssetNameCompletion(completion.assetKind, completion.typed);
        break;
    case MarkupCompletion::kFiles: {
        // The path typed so far is the unfinished attribute value. The listing determines how much
        // of it the entries replace, so typed is filled here and not taken from the completion.
        const MarkupContext context = ScanTo(caret);
        size_t typed = 0;
        const std::vector<std::string> entries = ListMarkupFolder(GetRootFolder(), context.GetValue(), typed);
        ShowList(entries, typed);
        break;
    }
    case MarkupCompletion::kNone:
        break;
    }
}

// Serves a freshly typed '<'. Unlike ShowCompletion it never changes the indentation, and it opens
// nothing unless there are words to offer.
void wxTMLEditor::ShowSchemaCompletion(const MarkupContext& context)
{
    const MarkupCompletion completion = SchemaCompletion(context);
    if (completion.kind == MarkupCompletion::kWords) ShowList(completion.entries, completion.typed);
}

void wxTMLEditor::ShowAssetNameCompletion(const std::string& kind, size_t typed)
{
    ShowList(MarkupAssetNames(kind), typed);
}

// Called before the control inserts the chosen entry. The colour entry and the snippets cancel
// that insertion and replace the typed part themselves; a plain entry returns untouched.
void wxTMLEditor::OnAutoCompSelection(wxStyledTextEvent& event)
{
    const std::string entry = event.GetText().utf8_string();
    // Where the typed part begins, so the range from here to the caret is what gets replaced.
    const long start = event.GetPosition();
    if (entry == kOpenColorDialogEntry) {
        // The list goes first, so that a cancelled dialog leaves the typed text as it was.
        m_text->AutoCompCancel();
        wxColour colour;
        if (!g_colourChooser(this, colour)) return;
        // Room for '#', six hex digits and the terminating zero: 255, 128, 0 becomes #FF8000.
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
        m_text->SetSelection(start, m_text->GetCurrentPos());
        m_text->ReplaceSelection(text);
        return;
    }
    MarkupSnippet snippet;
    if (!MakeMarkupSnippet(entry, snippet)) return; // the control completes the entry itself
    // Without this the control would insert the entry in addition to the snippet.
    m_text->AutoCompCancel();
    m_text->SetSelection(start, m_text->GetCurrentPos());
    m_text->ReplaceSelection(wxString::FromUTF8(snippet.text));
    // Selects the name inside the snippet for overtyping: with start 20, offset 13 and length 4
    // the selection runs from 33 to 37.
    const long from = start + static_cast<long>(snippet.nameOffset);
    m_text->SetSelection(from, from + static_cast<long>(snippet.nameLength));
}

void wxTMLEditor::OnContextMenu(wxContextMenuEvent& event)
{
    enum
    {
        // Lies above the toolkit's stock ids, so it cannot collide with the standard commands in
        // the same menu.
        kComplete = wxID_HIGHEST + 1
    };
    wxMenu menu;
    menu.Append(wxID_UNDO, "&Undo")->Enable(m_text->CanUndo());
    menu.Append(wxID_REDO, "&Redo")->Enable(m_text->CanRedo());
    menu.AppendSeparator();
    const bool selection = m_text->GetSelectionStart() != m_text->GetSelectionEnd();
    menu.Append(wxID_CUT, "Cu&t")->Enable(selection);
    menu.Append(wxID_COPY, "&Copy")->Enable(selection);
    menu.Append(wxID_PASTE, "&Paste")->Enable(m_text->CanPaste());
    menu.Append(wxID_DELETE, "&Delete")->Enable(selection);
    menu.AppendSeparator();
    menu.Append(wxID_SELECTALL, "Select &All");
    menu.AppendSeparator();
    menu.Append(kComplete, "Show &completion\tCtrl+Space");
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent& chosen) {
        switch (chosen.GetId()) {
        case wxID_UNDO: m_text->Undo(); break;
        case wxID_REDO: m_text->Redo(); break;
        case wxID_CUT: m_text->Cut(); break;
        case wxID_COPY: m_text->Copy(); break;
        case wxID_PASTE: m_text->Paste(); break;
        case wxID_DELETE: m_text->Clear(); break;
        case wxID_SELECTALL: m_text->SelectAll(); break;
        case kComplete: ShowCompletion(); break;
        default: break;
        }
    });
    wxPoint at = event.GetPosition();
    // A menu opened from the keyboard carries no position. The default value must then pass
    // unconverted, as PopupMenu takes it to mean the mouse pointer's place.
    at = at == wxDefaultPosition ? wxDefaultPosition : m_text->ScreenToClient(at);
    // Returns only once the menu is closed, so the local menu and its handler outlive the choice.
    m_text->PopupMenu(&menu, at);
}
