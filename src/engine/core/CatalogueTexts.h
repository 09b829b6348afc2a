#pragma once
// The fixed texts of the condition and page-transition kinds, and the object kind two traits attach to
// (the action kinds' texts are the rows of the action registry's table). The id is the registry key and
// the "type" written to project files; the display name is what the editor shows. Each kind's class and
// its registry read the row from here, so a text exists once. Lookups by id are meant for constant
// expressions: an id missing from its table does not compile there.
#include <array>
#include <stdexcept>
#include <string_view>

struct KindCatalogueText
{
    const char* id;
    const char* name;
};

struct TraitAttachKind
{
    const char* key;
    const char* name;
    const char* attachKind;
};

// In the order the condition registry registers them.
inline constexpr std::array kConditionTexts = {
    KindCatalogueText{"null", "Null condition"},
    KindCatalogueText{"mem", "Compare variable"},
};

// In the order the transition registry registers them.
inline constexpr std::array kTransitionTexts = {
    KindCatalogueText{"color", "Color fade"},
    KindCatalogueText{"cross", "Crossfade"},
    KindCatalogueText{"flash", "Brightness"},
    KindCatalogueText{"gradcross-n", "Gradient crossfade (north)"},
    KindCatalogueText{"gradcross-s", "Gradient crossfade (south)"},
    KindCatalogueText{"gradcross-e", "Gradient crossfade (east)"},
    KindCatalogueText{"gradcross-w", "Gradient crossfade (west)"},
    KindCatalogueText{"gradcross-se", "Gradient crossfade (southeast)"},
    KindCatalogueText{"gradcross-ne", "Gradient crossfade (northeast)"},
    KindCatalogueText{"gradcross-sw", "Gradient crossfade (southwest)"},
    KindCatalogueText{"gradcross-nw", "Gradient crossfade (northwest)"},
    KindCatalogueText{"gradcolor-n", "Gradient color fade (north)"},
    KindCatalogueText{"gradcolor-s", "Gradient color fade (south)"},
    KindCatalogueText{"gradcolor-e", "Gradient color fade (east)"},
    KindCatalogueText{"gradcolor-w", "Gradient color fade (west)"},
    KindCatalogueText{"gradcolor-se", "Gradient color fade (southeast)"},
    KindCatalogueText{"gradcolor-ne", "Gradient color fade (northeast)"},
    KindCatalogueText{"gradcolor-sw", "Gradient color fade (southwest)"},
    KindCatalogueText{"gradcolor-nw", "Gradient color fade (northwest)"},
    KindCatalogueText{"flip", "Flip page (left)"},
    KindCatalogueText{"flip-right", "Flip page (right)"},
    KindCatalogueText{"turn-left", "Turn page (left)"},
    KindCatalogueText{"turn-right", "Turn page (right)"},
};

inline constexpr std::array kTraitAttachKinds = {
    TraitAttachKind{"Portrait", "Portrait", "StateObject"},
    TraitAttachKind{"varsub", "Variable subscriber", "TextBase"},
};

namespace catalogue_detail {
template <class Table>
constexpr const auto& Find(const Table& table, std::string_view id)
{
    for (const auto& row : table)
        if (std::string_view(row.id) == id) return row;
    throw std::logic_error("id missing from the catalogue");
}
} // namespace catalogue_detail

constexpr const KindCatalogueText& ConditionText(std::string_view id) { return catalogue_detail::Find(kConditionTexts, id); }
constexpr const KindCatalogueText& TransitionText(std::string_view id) { return catalogue_detail::Find(kTransitionTexts, id); }
constexpr const TraitAttachKind& TraitRow(std::string_view key)
{
    for (const auto& row : kTraitAttachKinds)
        if (std::string_view(row.key) == key) return row;
    throw std::logic_error("trait missing from the catalogue");
}
constexpr const char* TraitAttachKindOf(std::string_view key) { return TraitRow(key).attachKind; }
constexpr const char* TraitDisplayNameOf(std::string_view key) { return TraitRow(key).name; }
