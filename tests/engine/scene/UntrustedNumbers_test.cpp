// Scene objects loaded from markup holding absurd numbers (huge, negative, NaN): animation frame times and
// counters, frame and clip rectangles, mask rectangles, canvas sizes and scales load, advance and draw without
// an undefined float-to-integer conversion.
#include "ImageSceneFixture.h"
#include "support/SceneMarkup.h"

#include <gtest/gtest.h>

namespace {

struct UntrustedNumbers : scenetest::ImageScene
{
};

} // namespace

TEST_F(UntrustedNumbers, AbsurdNumbersLoadAdvanceAndDraw)
{
    const char* const cases[] = {
        // frame time NaN: no step is taken
        R"(<Image texture="Sheet"><Animation><Sequence name="s" loop="true" texture="Sheet"><Frame rect="0,0,4,4" time="nan"/>
            <Frame rect="4,0,4,4" time="nan"/></Sequence></Animation></Image>)",
        R"(<Image texture="Sheet" animation-speed="nan"><Animation><Sequence name="s" loop="reverse" texture="Sheet">
            <Frame rect="0,0,4,4" time="1e-38"/><Frame rect="4,0,4,4" time="-1e30"/></Sequence></Animation></Image>)",
        // a frame rectangle as wide as the integer range
        R"(<Image texture="Sheet"><Animation><Sequence name="s" texture="Sheet"><Frame rect="-1e30,-1e30,1e30,1e30" time="1"/>
            <Frame rect="2147483647,0,-2147483648,nan" time="1"/></Sequence></Animation></Image>)",
        // clip region and size
        R"(<Image texture="White" rect="1e30,-1e30,1e30,nan"/>)",
        R"(<Image texture="White" clip="nan,nan,nan,nan" size="1e30,1e30"/>)",
        // mask rectangle
        R"(<Image texture="White" size="8,8"><Mask texture="Split" rect="1e30,-1e30,1e30,1e30"/></Image>)",
        R"(<Image texture="White" size="8,8"><Mask texture="Split" rect="nan,nan,-1e30,nan"/></Image>)",
        // canvas sizes
        R"(<Canvas canvas-size="1e30,nan"><Image texture="White" size="4,4"/></Canvas>)",
        R"(<Canvas canvas-size="-1e30,-1e30"><Image texture="White" size="4,4"/></Canvas>)",
        R"(<Canvas><Image texture="White" size="1e30,1e30"/></Canvas>)",
        R"(<CanvasSet><Image texture="White" size="1e30,1e30"/></CanvasSet>)",
    };
    for (const char* markup : cases) {
        SCOPED_TRACE(markup);
        ASSERT_NE(Build(markup), nullptr);
        for (int i = 0; i < 3; ++i) scene->Update(0.5f);
        scene->SetScale(1e30f);
        scene->Update(0.5f);
        Frame();
        scene.reset();
    }
}

TEST_F(UntrustedNumbers, AnAnimationWithNaNFrameTimesStaysOnItsFrame)
{
    hcObject* image = Build(R"(<Image texture="Sheet" animating="true" frame="1" counter="nan"><Animation>
        <Sequence name="s" loop="true" texture="Sheet"><Frame rect="0,0,4,4" time="nan"/><Frame rect="4,0,4,4" time="nan"/>
        <Frame rect="8,0,4,4" time="nan"/></Sequence></Animation></Image>)");
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 3; ++i) image->Update(0.5f);
    const std::string saved = testsupport::SaveObjectToText(*image, 1);
    EXPECT_NE(saved.find("frame=\"1\""), std::string::npos) << saved;
}
