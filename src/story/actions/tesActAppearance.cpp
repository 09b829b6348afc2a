/*
 * Changes the animation, text or colour of an object that is looked up by name each time it is
 * needed. Execute works on the engine object behind the wrapper and reports a target it cannot
 * find. In the editor, ApplyInstantly reads the old value, sets the new one and remembers the
 * wrapper in m_preview; UndoPreview takes that wrapper back and restores the old value. The old
 * value has to be read before the new one is set, or the undo would restore the preview itself.
 */
#include "story/actions/tesActAppearance.h"

#include "engine/assets/hcAnimation.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/dynamic/ExpandVariables.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObjectModColor.h"
#include "engine/text/hcTextBase.h"
#include "story/actions/ActionMarkup.h"
#include "story/actions/StoryLookups.h"
#include "story/actions/tesActVisibility.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

#include <cctype>
#include <cmath>

namespace {

// The image of a wrapper of kind "Image" whose image has an animation, else null.
hcImage* AnimatedImage(tesObject* target)
{
    if (target == nullptr || !target->IsKindOf("Image")) return nullptr;
    auto* image = static_cast<hcImage*>(target->GetEngineObject());
    return image != nullptr && image->GetPlayback().GetAnimation() != nullptr ? image : nullptr;
}

// Gives an empty name when the playback has no sequence; CaptureFromTarget relies on that to keep
// its stored choice.
std::string CurrentSequence(hcImage& image)
{
    const hcAnimationSequence* sequence = image.GetPlayback().GetSequence();
    return sequence != nullptr ? sequence->GetName() : std::string();
}

// An empty text passes, so the caller has to check the length itself. The cast is needed because
// isxdigit is undefined for negative char values.
bool IsHexDigits(const std::string& text)
{
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

// "color" in any colour text form; absent or malformed (a broken hexadecimal form, an unknown name, a
// component that is not a finite number) reads as opaque white, the latter with a log line.
hcColor ReadColor(hcXML* xml)
{
    const hcColor white(1, 1, 1, 1);
    if (!xml->HasAttribute("color")) return white;
    const std::string text = xml->GetString("color");
    hcColor color;
    // A text starting with '#' needs six or eight digits after it: "#ff8000" has length 7 and goes
    // on to the parser, "#ff80" has length 5 and is rejected. Texts without '#' are left to the
    // parser to judge.
    bool valid = !text.empty() && text[0] == '#' ? (text.size() == 7 || text.size() == 9) && IsHexDigits(text.substr(1))
                                                 : true;
    // The checks stop at the first failure, so a broken hexadecimal form is not parsed and the
    // components are tested only after a successful parse.
    valid = valid && color.Parse(text) && std::isfinite(color.r) && std::isfinite(color.g) &&
            std::isfinite(color.b) && std::isfinite(color.a);
    if (valid) return color;
    LogWarning(hcDebug::Get(), "Invalid color \"%s\": opaque white used", text.c_str());
    return white;
}

} // namespace

// ---- Change animation ----------------------------------------------------------------------------------

void tesActChangeAnimation::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    // Without a current scene there is nothing to pick an object from, so the common rows stand
    // alone.
    if (CurrentScene() == nullptr) return;
    AddObjectProperty(set, "Image");
    tesObject* target = FindTarget();
    if (target == nullptr) return;
    // The inspector offers sequences of plain images only; kinds derived from the image play them anyway.
    hcObject* object = target->GetEngineObject();
    const hcAnimation* animation =
        object != nullptr && target->GetTypeName() == "Image" ? static_cast<hcImage*>(object)->GetPlayback().GetAnimation()
                                                               : nullptr;
    if (animation == nullptr) {
        set->AddProperty(new tesPropMessage("This object has no animations", 1, tesPropMessage::HELP_NONE));
        return;
    }
    hcPropStringEnum* row = set->AddStringEnum("Animation", &m_sequence, &OnSequenceEdited, this);
    for (const auto& sequence : animation->GetSequences()) row->AddChoice(sequence->GetName());
    // The row stays in place above this hint, so the single sequence can still be selected by
    // name.
    if (animation->GetSequences().size() == 1)
        set->AddProperty(new tesPropMessage("This object only has a single animation that cannot change", 1, tesPropMessage::HELP_NONE));
}

void tesActChangeAnimation::OnSequenceEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActChangeAnimation*>(action);
    if (self == nullptr) return;
    // Shows the choice at once but leaves m_sequenceBefore alone, so undoing a running preview
    // still returns to the sequence from before it.
    if (hcImage* image = AnimatedImage(self->FindTarget())) image->SetAnimation(self->m_sequence, true);
    self->NotifyChanged();
}

bool tesActChangeAnimation::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml)) return false;
    m_sequence = xml->GetString("sequence");
    return true;
}

bool tesActChangeAnimation::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml)) return false;
    xml->SetString("sequence", m_sequence);
    return true;
}

// A missing target or one of the wrong kind is reported, yet each path ends in SetDone, so a bad
// target cannot hold up the story.
void tesActChangeAnimation::Execute()
{
    tesObject* target = FindTarget();
    if (target == nullptr) {
        ReportFailure("Object not found");
    } else if (!target->IsKindOf("Image")) {
        ReportFailure("Object is not an Image");
    } else if (hcObject* object = target->GetEngineObject()) {
        // A sequence the animation lacks is the image's business, not a failure.
        static_cast<hcImage*>(object)->SetAnimation(m_sequence, true);
    }
    SetDone();
}

bool tesActChangeAnimation::ApplyInstantly(bool full)
{
    (void)full;
    if (m_target.empty()) return true;
    // Cleared before the lookup, so a target that is not an animated image leaves no sequence name
    // from an earlier preview behind.
    m_sequenceBefore.clear();
    tesObject* target = FindTarget();
    if (hcImage* image = AnimatedImage(target)) {
        m_sequenceBefore = CurrentSequence(*image);
        image->SetAnimation(m_sequence, true);
        m_preview.Remember(*target);
    }
    return true;
}

void tesActChangeAnimation::UndoPreview()
{
    // AnimatedImage accepts null and checks the kind and the animation again, so nothing happens
    // when no wrapper comes back or its image has lost its animation.
    if (hcImage* image = AnimatedImage(m_preview.Take())) image->SetAnimation(m_sequenceBefore, true);
}

// Takes over the sequence the picked object is showing. No target clears the choice, but an object
// that is not a plain image, or one without a current sequence, leaves the earlier choice
// standing.
void tesActChangeAnimation::CaptureFromTarget(tesObject* target)
{
    if (target == nullptr) {
        m_sequence.clear();
        return;
    }
    hcObject* object = target->GetEngineObject();
    if (object == nullptr || target->GetTypeName() != "Image") return;
    const std::string current = CurrentSequence(*static_cast<hcImage*>(object));
    if (current.empty()) return;
    m_sequence = current;
    // The captured sequence is also what the object shows now, so it serves as the value to return
    // to.
    m_sequenceBefore = current;
}

std::string tesActChangeAnimation::GetSummary() const
{
    if (m_target.empty()) return "Change animation of object ...";
    return "Change animation of #ICON:Object##LINE[" + m_target + "]#END to #LINE[" + m_sequence + "]#END";
}

// ---- Set text ------------------------------------------------------------------------------------------

hcTextBase* tesActSetText::FindText() const
{
    const tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr || story->GetCurrentPage() == nullptr) return nullptr;
    tesObject* target = FindTarget();
    // The kind check has to come before the static_cast, which does not test the type itself. A
    // wrapper without an engine object gives null, just like a missing target.
    return target != nullptr && target->IsKindOf("TextBase") ? static_cast<hcTextBase*>(target->GetEngineObject())
                                                            : nullptr;
}

void tesActSetText::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    tesScene* scene = CurrentScene();
    if (scene == nullptr) return;
    AddObjectProperty(set, "TextBase");
    const tesObject* target = m_target.empty() ? nullptr : scene->FindObject(m_target);
    if (target != nullptr && target->IsKindOf("TextBase")) set->AddLongString("Text", &m_phrase, &OnPhraseEdited, this);
}

void tesActSetText::OnPhraseEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesActSetText*>(action);
    if (self == nullptr) return;
    // The phrase goes in unexpanded, as in the preview, so variable names stay visible while the
    // author types.
    if (hcTextBase* text = self->FindText()) text->SetText(self->m_phrase, true);
    self->NotifyChanged();
}

bool tesActSetText::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml)) return false;
    m_phrase = xml->GetString("phrase");
    return true;
}

bool tesActSetText::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml)) return false;
    xml->SetString("phrase", m_phrase);
    return true;
}

void tesActSetText::Execute()
{
    hcTextBase* text = FindText();
    if (text == nullptr) {
        ReportFailure("Object not found or not a Text object");
        SetDone();
        return;
    }
    text->ClearTextList();
    // Variables are expanded when the action runs, so the text shows the values of that moment;
    // m_phrase keeps the names and expands afresh on the next run.
    text->SetText(ExpandVariables(m_phrase), true);
    // Comes after SetText so that the reveal starts over on the new text and not on the one being
    // replaced.
    text->RestartAnimation(false);
    SetDone();
}

bool tesActSetText::ApplyInstantly(bool full)
{
    (void)full;
    // Emptied first, so a failed lookup does not leave the text of a previously previewed object
    // behind.
    m_textBefore.clear();
    hcTextBase* text = FindText();
    if (text == nullptr) return true;
    text->ClearTextList();
    m_textBefore = text->GetText();
    // The editor shows the phrase as typed: variables have their play-time values only during play.
    text->SetText(m_phrase, true);
    // FindText gives a result only when FindTarget does, so the wrapper exists here. It is
    // remembered rather than the text object, and the undo asks it for its engine object again.
    m_preview.Remember(*FindTarget());
    return true;
}

void tesActSetText::UndoPreview()
{
    tesObject* target = m_preview.Take();
    // The kind is checked again because the cast below depends on it.
    if (target == nullptr || !target->IsKindOf("TextBase")) return;
    static_cast<hcTextBase*>(target->GetEngineObject())->SetText(m_textBefore, true);
}

std::string tesActSetText::GetSummary() const
{
    if (m_target.empty()) return "Set text in ...";
    return "Set text in #ICON:Text##LINE[" + m_target + "]#END to \"#LINE[" + m_phrase + "]#END\"";
}

// ---- Set colour ----------------------------------------------------------------------------------------

tesActSetColor::tesActSetColor() : tesActManipulate(1)
{
    // A new action starts with one second, which becomes the length of the fade once "Fade" is
    // ticked.
    SetTime(1.0f);
    Configure(true, false);
}

void tesActSetColor::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddObjectProperty(set, std::string());
    if (FindTarget() == nullptr) return;
    set->AddColor("Color", &m_color, &tesAction::OnPropertyEditedPreview, this);
    // This slider edits the alpha of the same m_color as the row above, so both rows change one
    // value and the opacity is saved as part of the colour.
    set->AddSlider("Opacity", &m_color.a, 0.0f, 1.0f, &tesAction::OnPropertyEditedPreview, this);
    // Uses the rebuilding callback because the wait rows below exist only while the fade is on.
    set->AddBool("Fade", &m_fade, &tesAction::OnPropertyEditedRebuild, this);
    if (m_fade) AddWaitProperties(set);
}

bool tesActSetColor::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml) || !LoadWaitAndTime(*this, xml)) return false;
    m_color = ReadColor(xml);
    m_fade = xml->GetBool("fade", false);
    return true;
}

bool tesActSetColor::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml) || !tesWaitAction::Save(xml)) return false;
    xml->SetColor("color", m_color);
    // Written only when set; Load reads an absent "fade" as false, so nothing is lost.
    xml->SetBoolIfTrue("fade", m_fade);
    return true;
}

void tesActSetColor::Execute()
{
    if (m_target.empty()) {
        ReportFailure("Object is undefined");
        SetDone();
        return;
    }
    hcObject* object = FindTargetObject(*this);
    if (object == nullptr) {
        ReportFailure("Object not found");
        SetDone();
        return;
    }
    // A fade of zero seconds takes the immediate branch, so the modifier is always given a
    // positive duration.
    if (m_fade && GetTime() > 0) {
        // The fade starts from the colour the object has now: a red object sent to blue over 2
        // seconds starts at red, not at white. The colour itself is left to the modifier, so
        // SetColor is not called here.
        object->AddModifier(new hcObjectModColor(object->GetColor(), m_color, GetTime()), false, true);
    } else {
        // A colour fade still running would paint over the new colour.
        object->RemoveModifier("color");
        object->SetColor(m_color);
    }
    // Without a fade the time still counts when the action waits.
    StartWait();
}

bool tesActSetColor::ApplyInstantly(bool full)
{
    (void)full;
    // White is the fallback when no object is found; otherwise the object's own colour replaces it
    // before the new one is set.
    m_colorBefore = hcColor(1, 1, 1, 1);
    tesObject* target = FindTarget();
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) {
        m_colorBefore = object->GetColor();
        // The preview shows the end colour directly, even when the action would fade during play.
        object->SetColor(m_color);
        m_preview.Remember(*target);
    }
    return true;
}

void tesActSetColor::UndoPreview()
{
    tesObject* target = m_preview.Take();
    // A wrapper that has lost its engine object since the preview is passed over.
    if (hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr) object->SetColor(m_colorBefore);
}

std::string tesActSetColor::GetSummary() const
{
    if (m_target.empty()) return "Change color of object ...";
    return "Change color of #ICON:Object##LINE[" + m_target + "]#END to #LINE[" + m_color.ToString() + "]#END";
}
