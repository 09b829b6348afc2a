#include "editor/app/AccessibleNames.h"

#include <wx/stattext.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace {

bool HasName(GtkWidget* widget)
{
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name != nullptr && name[0] != '\0';
}

void Name(GtkWidget* widget, const char* name)
{
    if (widget != nullptr && name != nullptr && name[0] != '\0')
        atk_object_set_name(gtk_widget_get_accessible(widget), name);
}

// A label without its mnemonic marks: "_" marks the next letter, "__" is an underscore.
std::string WithoutMnemonics(const std::string& label)
{
    std::string out;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '_' && i + 1 < label.size()) ++i;
        else if (label[i] == '_') continue;
        out += label[i];
    }
    return out;
}

// The text a picture-only button goes by: its own label, its tool's label, then the tooltips.
std::string ButtonText(GtkWidget* button)
{
    GtkWidget* parent = gtk_widget_get_parent(button);
    std::string text;
    if (const char* label = gtk_button_get_label(GTK_BUTTON(button))) text = label;
    if (text.empty() && parent != nullptr && GTK_IS_TOOL_BUTTON(parent))
        if (const char* label = gtk_tool_button_get_label(GTK_TOOL_BUTTON(parent))) text = label;
    if (!text.empty()) return WithoutMnemonics(text);
    for (GtkWidget* holder : {button, parent}) {
        if (holder == nullptr) continue;
        if (gchar* tip = gtk_widget_get_tooltip_text(holder)) {
            text = tip;
            g_free(tip);
            if (!text.empty()) break;
        }
    }
    return text;
}

constexpr const char* kAutoNamed = "tessivo-auto-named";

// Names a button after its label or tooltip, unless a name was given to it some other way.
void NameButton(GtkWidget* button)
{
    if (HasName(button) && g_object_get_data(G_OBJECT(button), kAutoNamed) == nullptr) return;
    const std::string text = ButtonText(button);
    if (text.empty()) return;
    Name(button, text.c_str());
    g_object_set_data(G_OBJECT(button), kAutoNamed, GINT_TO_POINTER(1));
}

// A tool is named when it is put on its toolbar (tools on pages never shown are never mapped), and every
// button when it is shown, for buttons whose label or tooltip came later.
gboolean OnButtonChanged(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count == 0) return TRUE;
    GObject* object = G_OBJECT(g_value_get_object(&values[0]));
    if (object == nullptr) return TRUE;
    if (GTK_IS_BUTTON(object)) NameButton(GTK_WIDGET(object));
    else if (GTK_IS_TOOL_BUTTON(object))
        if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(object)); child != nullptr && GTK_IS_BUTTON(child))
            NameButton(child);
    return TRUE;
}

// The widget that takes the input of a window (a multi-line text's view inside its scrolled window).
GtkWidget* FieldWidget(wxWindow* window)
{
    GtkWidget* widget = window->GetConnectWidget();
    return widget != nullptr ? widget : static_cast<GtkWidget*>(window->GetHandle());
}

} // namespace

namespace accessible {

void NamePictureButtons()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnButtonChanged, nullptr, nullptr);
    g_signal_add_emission_hook(g_signal_lookup("parent-set", GTK_TYPE_WIDGET), 0, OnButtonChanged, nullptr, nullptr);
}

void TieLabel(wxStaticText* label, wxWindow* field)
{
    if (label == nullptr || field == nullptr) return;
    std::string text = label->GetLabel().utf8_string();
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    SetName(field, text);
    GtkWidget* labelWidget = static_cast<GtkWidget*>(label->GetHandle());
    if (labelWidget == nullptr || !GTK_IS_LABEL(labelWidget)) return;
    // The label's mnemonic moves the focus to the field; the relations tell a reader which label is whose,
    // on the field's outer widget (a combo box) and on the one that takes the input (its entry).
    gtk_label_set_mnemonic_widget(GTK_LABEL(labelWidget), FieldWidget(field));
    AtkObject* labelObject = gtk_widget_get_accessible(labelWidget);
    for (GtkWidget* widget : {static_cast<GtkWidget*>(field->GetHandle()), FieldWidget(field)}) {
        AtkObject* fieldObject = gtk_widget_get_accessible(widget);
        atk_object_add_relationship(fieldObject, ATK_RELATION_LABELLED_BY, labelObject);
        atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, fieldObject);
    }
}

void SetName(wxWindow* control, const std::string& name)
{
    if (control == nullptr) return;
    GtkWidget* outer = static_cast<GtkWidget*>(control->GetHandle());
    GtkWidget* inner = FieldWidget(control);
    Name(outer, name.c_str());
    if (inner != outer) Name(inner, name.c_str());
}

} // namespace accessible
