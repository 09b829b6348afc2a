#include "story/transitions/tesTransitionRegistry.h"

#include "story/transitions/tesPTColorFade.h"
#include "story/transitions/tesPTCrossFade.h"
#include "story/transitions/tesPTFlash.h"
#include "story/transitions/tesPTFlipPage.h"
#include "story/transitions/tesPTGradientColor.h"
#include "story/transitions/tesPTGradientCross.h"
#include "story/transitions/tesPTTurnPage.h"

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
    g_registry = nullptr;
}

template <class T>
void tesTransitionRegistry::Add()
{
    Register(T::kTypeName, []() -> tesPageTransition* { return new T(); }, false);
    m_displayNames.emplace(T::kDisplayName, T::kTypeName);
}

tesTransitionRegistry::tesTransitionRegistry()
{
    Add<tesPTColorFade>();
    Add<tesPTCrossFade>();
    Add<tesPTFlash>();
    Add<tesPTGradientCrossN>();
    Add<tesPTGradientCrossS>();
    Add<tesPTGradientCrossE>();
    Add<tesPTGradientCrossW>();
    Add<tesPTGradientCrossSE>();
    Add<tesPTGradientCrossNE>();
    Add<tesPTGradientCrossSW>();
    Add<tesPTGradientCrossNW>();
    Add<tesPTGradientColorN>();
    Add<tesPTGradientColorS>();
    Add<tesPTGradientColorE>();
    Add<tesPTGradientColorW>();
    Add<tesPTGradientColorSE>();
    Add<tesPTGradientColorNE>();
    Add<tesPTGradientColorSW>();
    Add<tesPTGradientColorNW>();
    Add<tesPTFlipPageLeft>();
    Add<tesPTFlipPageRight>();
    Add<tesPTTurnPageLeft>();
    Add<tesPTTurnPageRight>();
}
