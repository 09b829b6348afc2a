/*
 * Fills the registry with every page transition class and checks their order at compile time. The
 * first Get creates the single instance, whose constructor walks the AllTransitions list and calls
 * Add for each class. Add stores a creation function under the type name and maps the display name
 * to that id. A new transition therefore needs a catalogue row and an entry at the same position
 * in the list.
 */
#include "story/transitions/tesTransitionRegistry.h"

#include "story/transitions/tesPTColorFade.h"
#include "story/transitions/tesPTCrossFade.h"
#include "story/transitions/tesPTFlash.h"
#include "story/transitions/tesPTFlipPage.h"
#include "story/transitions/tesPTGradientColor.h"
#include "story/transitions/tesPTGradientCross.h"
#include "story/transitions/tesPTTurnPage.h"

#include <string_view>

namespace {
tesTransitionRegistry* g_registry = nullptr;
} // namespace

tesTransitionRegistry* tesTransitionRegistry::Get()
{
    if (g_registry == nullptr) g_registry = new tesTransitionRegistry();
    return g_registry;
}

void tesTransitionRegistry::Destroy()
{
    delete g_registry;
    // Reset to null so that a later Get builds and fills a new registry.
    g_registry = nullptr;
}

template <class T>
void tesTransitionRegistry::Add()
{
    Register(T::kTypeName, []() -> tesPageTransition* { return new T(); }, false);
    // emplace keeps the first entry if two classes share a display name.
    m_displayNames.emplace(T::kDisplayName, T::kTypeName);
}

namespace {

// The classes in the catalogue's order; each class takes its texts from its catalogue row.
template <class... T>
struct TransitionClasses
{
    static constexpr bool InCatalogueOrder()
    {
        const char* ids[] = {T::kTypeName...};
        // The counts are compared first so that the loop cannot index past the catalogue. The loop
        // then compares the text of the ids, not their addresses.
        if (sizeof...(T) != kTransitionTexts.size()) return false;
        for (size_t i = 0; i < sizeof...(T); ++i)
            if (std::string_view(ids[i]) != kTransitionTexts[i].id) return false;
        return true;
    }
};

using AllTransitions =
    TransitionClasses<tesPTColorFade, tesPTCrossFade, tesPTFlash, tesPTGradientCrossN, tesPTGradientCrossS,
                      tesPTGradientCrossE, tesPTGradientCrossW, tesPTGradientCrossSE, tesPTGradientCrossNE,
                      tesPTGradientCrossSW, tesPTGradientCrossNW, tesPTGradientColorN, tesPTGradientColorS,
                      tesPTGradientColorE, tesPTGradientColorW, tesPTGradientColorSE, tesPTGradientColorNE,
                      tesPTGradientColorSW, tesPTGradientColorNW, tesPTFlipPageLeft, tesPTFlipPageRight,
                      tesPTTurnPageLeft, tesPTTurnPageRight>;
static_assert(AllTransitions::InCatalogueOrder(), "every transition class is registered in the catalogue's order");

} // namespace

tesTransitionRegistry::tesTransitionRegistry()
{
    // The null pointer is never followed; its type alone lets the lambda deduce the class list,
    // and the fold calls Add in list order.
    [this]<class... T>(TransitionClasses<T...>*) { (Add<T>(), ...); }(static_cast<AllTransitions*>(nullptr));
}
