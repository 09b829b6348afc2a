/*
 * Loads animations from small markup texts and checks the sequences, frame times, rectangles and
 * flips that result, then what Save writes back. Most tests follow one path: Parse gives a
 * document, Load fills an hcAnimation, and the sequences are compared with expected values. The
 * saving tests go on from there, writing into an empty document and either reading its attributes
 * or loading it into a second animation. The last test also needs the asset manager of the
 * fixture, because sequences hold counted uses of their textures.
 */
#include "AssetTestSupport.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"

using assettest::AssetTest;
using assettest::Parse;

namespace {

// Copies the frame times in frame order, so that a whole sequence can be compared with one list.
std::vector<float> Times(const hcAnimationSequence& s)
{
    std::vector<float> t;
    for (const auto& f : s.GetFrames()) t.push_back(f.time);
    return t;
}

// Takes the four edges, while the markup's rect gives x, y, width and height. A frame written as
// '5,6,7,8' is therefore expected as Rect(5, 6, 12, 14).
hcRect Rect(int l, int t, int r, int b) { return hcRect{l, t, r, b}; }
} // namespace

TEST_F(AssetTest, AnimationFrameTimesShareTheSequenceTime)
{
    struct Case
    {
        const char* markup;
        std::vector<float> times;
    };
    // A sequence time is divided by the number of frames: 0.6 over three frames gives 0.2 each. A
    // frame with its own time keeps it but still counts in the division, so the third case stays
    // at 0.6 / 3 for the others and lasts 0.9 in all. Without a time, or with a negative one, a
    // frame gets 0.1.
    const Case cases[] = {
        {"<Animation time='0.6'><Frame/><Frame/><Frame/></Animation>", {0.2f, 0.2f, 0.2f}},
        {"<Animation><Frame/><Frame/><Frame/></Animation>", {0.1f, 0.1f, 0.1f}},
        {"<Animation time='0.6'><Frame/><Frame time='0.5'/><Frame/></Animation>", {0.2f, 0.5f, 0.2f}},
        {"<Animation time='-1'><Frame/></Animation>", {0.1f}},
    };
    for (const Case& c : cases) {
        hcXML xml = Parse(c.markup);
        hcAnimation animation;
        ASSERT_TRUE(animation.Load(&xml));
        ASSERT_NE(animation.GetDefaultSequence(), nullptr);
        const std::vector<float> times = Times(*animation.GetDefaultSequence());
        // Stops the test on a different length, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(times.size(), c.times.size()) << c.markup;
        for (size_t i = 0; i < times.size(); ++i) EXPECT_FLOAT_EQ(times[i], c.times[i]) << c.markup;
    }
}

TEST_F(AssetTest, AnimationFrameRectanglesAndFlips)
{
    hcXML xml = Parse("<Animation name='Walk'>"
                      "<Frame rect='1.9,2,10,20'/>"
                      "<Frame x='5' y='6' width='7' height='8' flip-u='true'/>"
                      "<Frame rect='0,0,1,1' flip-uv='true'/>"
                      "<Frame flip-v='yes'/>"
                      "</Animation>");
    hcAnimation animation;
    ASSERT_TRUE(animation.Load(&xml));
    const auto& frames = animation.GetDefaultSequence()->GetFrames();
    ASSERT_EQ(frames.size(), 4u);
    // The fraction is dropped: x 1.9 becomes 1, and the right edge 1.9 + 10 becomes 11.
    EXPECT_EQ(frames[0].rect, Rect(1, 2, 11, 22));
    EXPECT_EQ(frames[1].rect, Rect(5, 6, 12, 14));
    EXPECT_TRUE(frames[1].flipU);
    EXPECT_FALSE(frames[1].flipV);
    // The single attribute flip-uv sets both flags.
    EXPECT_TRUE(frames[2].flipU && frames[2].flipV);
    // Frames placed directly under the Animation go into one implied sequence, which takes the
    // animation's name.
    EXPECT_EQ(animation.GetDefaultSequence()->GetName(), "Walk");
    hcRect first;
    ASSERT_TRUE(animation.GetFirstFrameRect(first));
    EXPECT_EQ(first, Rect(1, 2, 11, 22));
}

// Cells of a region are numbered row by row; an explicit rect on a frame still wins.
TEST_F(AssetTest, AnimationRegionCells)
{
    struct Case
    {
        const char* region;
        std::vector<hcRect> rects;
    };
    // The column count is the region width over the cell width. In the first case 128 / 32 = 4
    // columns, so index 5 is column 1 of row 1, at (32, 32). In the second, 64 / 32 = 2 columns
    // put index 3 at column 1, row 1, and the region's origin is added: 10 + 32 = 42 and 20 + 32 =
    // 52. The negative index yields no frame, which leaves two rectangles for three Frame
    // elements. In the last case the odd index lands in column 1, while the row offset exceeds an
    // int and both vertical edges stop at its maximum.
    const Case cases[] = {
        {"<Region rect='0,0,128,64' frame-size='32,32'><Frame index='5'/><Frame index='0'/></Region>",
         {Rect(32, 32, 64, 64), Rect(0, 0, 32, 32)}},
        // without "index" a frame counts as cell 0 but then reads its own x, y, width and height
        {"<Region rect='10,20,64,64' frame-size='32,32'><Frame index='3'/><Frame index='-1'/><Frame x='1'/></Region>",
         {Rect(42, 52, 74, 84), Rect(1, 0, 1, 0)}},
        {"<Region rect='0,0,64,64' frame-size='32,32'><Frame index='1' rect='1,1,2,2'/></Region>", {Rect(1, 1, 3, 3)}},
        {"<Region rect='0,0,64,64' frame-size='0,32'><Frame index='1'/></Region>", {}},
        {"<Region rect='0,0,0,64' frame-size='32,32'><Frame index='1'/></Region>", {}},
        {"<Region rect='0,0,16,64' frame-size='32,32'><Frame index='1'/></Region>", {}},  // no whole column
        {"<Region rect='0,0,64,64' frame-size='0.5,0.5'><Frame index='1'/></Region>", {}}, // sub-pixel cells
        {"<Region rect='0,0,64,64' frame-size='32,32'><Frame index='2147483647'/></Region>",
         {Rect(32, 2147483647, 64, 2147483647)}}, // absurd index saturates
    };
    for (const Case& c : cases) {
        hcXML xml = Parse(std::string("<Animation time='1'>") + c.region + "</Animation>");
        hcAnimation animation;
        ASSERT_TRUE(animation.Load(&xml));
        // Holds for the refused regions too: they add no frames, but the animation still has a
        // default sequence.
        ASSERT_NE(animation.GetDefaultSequence(), nullptr) << c.region;
        const auto& frames = animation.GetDefaultSequence()->GetFrames();
        ASSERT_EQ(frames.size(), c.rects.size()) << c.region;
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].rect, c.rects[i]) << c.region << " #" << i;
    }
}

TEST_F(AssetTest, AnimationSequencesDefaultAndLookup)
{
    hcXML xml = Parse("<Animation><Sequence name='a' time='2' loop='false'><Frame/><Frame/></Sequence>"
                      "<Sequence name='b' loop='reverse' default='true'/><Sequence name='a'/></Animation>");
    hcAnimation animation;
    ASSERT_TRUE(animation.Load(&xml));
    ASSERT_EQ(animation.GetSequences().size(), 3u);
    // The default attribute outranks position, so the second sequence is chosen over the first.
    EXPECT_EQ(animation.GetDefaultSequence()->GetName(), "b");
    // Two sequences are named 'a'; the lookup returns the earlier one, and it is case-sensitive.
    EXPECT_EQ(animation.FindSequence("a"), animation.GetSequences()[0].get());
    EXPECT_EQ(animation.FindSequence("A"), nullptr);
    const hcAnimationSequence& a = *animation.GetSequences()[0];
    EXPECT_FALSE(a.IsLooping());
    // The time of 2 is shared by two frames, 1.0 each.
    EXPECT_EQ(Times(a), (std::vector<float>{1.0f, 1.0f}));
    // The value 'reverse' turns on looping as well as reversing.
    EXPECT_TRUE(animation.GetSequences()[1]->IsLooping());
    EXPECT_TRUE(animation.GetSequences()[1]->IsReverse());

    hcXML plain = Parse("<Animation><Sequence name='x'/><Sequence name='y'/></Animation>");
    hcAnimation second;
    second.Load(&plain);
    // With no default marked, the first sequence is used.
    EXPECT_EQ(second.GetDefaultSequence()->GetName(), "x");

    // Clearing also drops the default, so no pointer to a deleted sequence is left behind. The
    // next sequence added then takes its place.
    second.ClearSequences();
    EXPECT_EQ(second.GetDefaultSequence(), nullptr);
    hcAnimationSequence* added = second.AddSequence("new", 1, true);
    EXPECT_EQ(second.GetDefaultSequence(), added);
}

TEST_F(AssetTest, AnimationSaveForms)
{
    // Several sequences: each written whole, "reverse" kept.
    hcXML multi = Parse("<Animation><Sequence name='a' time='1' texture='Sheet'><Frame rect='0,0,4,4' time='0.25'/></Sequence>"
                        "<Sequence name='b' loop='reverse'><Frame rect='4,0,4,4' flip-u='true' flip-v='true'/></Sequence></Animation>");
    hcAnimation animation;
    ASSERT_TRUE(animation.Load(&multi));
    hcXML out("Animation");
    animation.Save(&out);
    EXPECT_FALSE(out.HasAttribute("name"));
    ASSERT_TRUE(out.EnterChild("Sequence"));
    EXPECT_EQ(out.GetString("name"), "a");
    // The source had no loop attribute; looping is the default and is written out in this form.
    EXPECT_EQ(out.GetString("loop"), "true");
    EXPECT_EQ(out.GetString("texture"), "Sheet");
    ASSERT_TRUE(out.EnterChild("Frame"));
    EXPECT_EQ(out.GetString("rect"), "0,0,4,4");
    EXPECT_EQ(out.GetString("time"), "0.25");
    // Moves the cursor from the Frame back to its Sequence. Without it NextSibling would search
    // among the frames and not find the second sequence.
    out.Leave();
    ASSERT_TRUE(out.NextSibling("Sequence"));
    EXPECT_EQ(out.GetString("loop"), "reverse");
    ASSERT_TRUE(out.EnterChild("Frame"));
    // Two separate flips come back as the one combined attribute, and flip-u is not written beside
    // it. The time is missing because this frame had none of its own.
    EXPECT_EQ(out.GetString("flip-uv"), "true");
    EXPECT_FALSE(out.HasAttribute("time"));
    EXPECT_FALSE(out.HasAttribute("flip-u"));

    // One reversed sequence: the compact form, without name, texture or reverse.
    hcXML single = Parse("<Animation><Sequence name='s' loop='reverse' texture='Sheet' time='0'><Frame rect='1,2,3,4'/></Sequence></Animation>");
    hcAnimation one;
    one.Load(&single);
    hcXML compact("Animation");
    one.Save(&compact);
    EXPECT_EQ(compact.CountChildren("Sequence"), 0);
    EXPECT_FALSE(compact.HasAttribute("loop"));
    // A sequence time of 0 is left out, as if it had not been given.
    EXPECT_FALSE(compact.HasAttribute("time"));
    EXPECT_FALSE(compact.HasAttribute("texture"));
    EXPECT_EQ(compact.CountChildren("Frame"), 1);

    hcXML notLooping = Parse("<Animation time='2' loop='false'><Frame rect='0,0,1,1'/></Animation>");
    hcAnimation three;
    three.Load(&notLooping);
    hcXML written("Animation");
    three.Save(&written);
    // In the compact form the loop and time values of the sequence stand on the Animation element
    // itself. Here both differ from the defaults, so both are written.
    EXPECT_EQ(written.GetString("loop"), "false");
    EXPECT_EQ(written.GetString("time"), "2");
}

// Saving and loading again gives the same sequences and frames.
TEST_F(AssetTest, AnimationRoundTrip)
{
    // Mixes the forms that Save has to flatten. The region has 32 / 16 = 2 columns, so index 1
    // becomes the rectangle 16,0,16,16. One idle frame takes its share, 1 / 2 = 0.5, and the other
    // has its own 0.7.
    hcXML xml = Parse("<Animation><Sequence name='idle' time='1' loop='false'>"
                      "<Region rect='0,0,32,16' frame-size='16,16'><Frame index='1'/><Frame index='0' time='0.7'/></Region>"
                      "</Sequence><Sequence name='run' loop='reverse' default='true'>"
                      "<Frame x='0' y='16' width='16' height='16' flip-uv='true'/></Sequence></Animation>");
    hcAnimation original;
    ASSERT_TRUE(original.Load(&xml));
    hcXML saved("Animation");
    original.Save(&saved);
    hcAnimation reloaded;
    ASSERT_TRUE(reloaded.Load(&saved));
    ASSERT_EQ(reloaded.GetSequences().size(), original.GetSequences().size());
    for (size_t i = 0; i < original.GetSequences().size(); ++i) {
        const hcAnimationSequence& a = *original.GetSequences()[i];
        const hcAnimationSequence& b = *reloaded.GetSequences()[i];
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.IsLooping(), b.IsLooping());
        EXPECT_EQ(a.IsReverse(), b.IsReverse());
        EXPECT_EQ(a.GetTime(), b.GetTime());
        ASSERT_EQ(a.GetFrames().size(), b.GetFrames().size());
        for (size_t f = 0; f < a.GetFrames().size(); ++f) {
            EXPECT_EQ(a.GetFrames()[f].rect, b.GetFrames()[f].rect);
            EXPECT_FLOAT_EQ(a.GetFrames()[f].time, b.GetFrames()[f].time);
            EXPECT_EQ(a.GetFrames()[f].flipU, b.GetFrames()[f].flipU);
            EXPECT_EQ(a.GetFrames()[f].flipV, b.GetFrames()[f].flipV);
            // Equal times alone would not show whether a shared time had come back as a frame's
            // own.
            EXPECT_EQ(a.GetFrames()[f].sharedTime, b.GetFrames()[f].sharedTime);
        }
    }
    // The default sequence is not written: the first one becomes the default again.
    EXPECT_EQ(reloaded.GetDefaultSequence()->GetName(), "idle");
}

TEST_F(AssetTest, AnimationCountsItsTexturesAndClonesCountTheirOwn)
{
    hcXML library;
    ASSERT_TRUE(library.ParseBody("Resources", "<Shape name='unused'/>"));
    manager->AddDefinitions(&library, "", true, 0, 0);
    hcTexture* null = hcAssetManager::GetNullTexture();
    hcXML xml = Parse("<Animation><Sequence name='a' texture='null'/><Sequence name='b' texture='Missing'/></Animation>");
    // Made with new because the use counts are checked after each deletion, while the fixture's
    // manager is still alive.
    auto* animation = new hcAnimation();
    animation->Load(&xml);
    EXPECT_EQ(animation->GetSequences()[0]->GetTexture(), null);
    EXPECT_EQ(animation->GetSequences()[1]->GetTexture(), nullptr);
    // A texture that cannot be found leaves a null pointer, but its name is kept.
    EXPECT_EQ(animation->GetSequences()[1]->GetTextureName(), "Missing");
    EXPECT_EQ(manager->GetUseCount(null), 1);
    hcAnimation* clone = animation->Clone();
    // A clone starts without a name, and its default points to its own first sequence, not to the
    // original's.
    EXPECT_EQ(clone->GetName(), "");
    EXPECT_EQ(clone->GetDefaultSequence(), clone->GetSequences()[0].get());
    // The clone adds its own use, so deleting the original takes the count from 2 to 1 and the
    // texture stays in use.
    EXPECT_EQ(manager->GetUseCount(null), 2);
    delete animation;
    EXPECT_EQ(manager->GetUseCount(null), 1);
    delete clone;
    EXPECT_EQ(manager->GetUseCount(null), 0);
}
