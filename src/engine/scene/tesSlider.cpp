/*
 * Sends a slider's value to the one output chosen in m_output while the story plays, and stores
 * that choice in markup and the inspector. The base class turns drags into values and calls
 * OnValueChanged, which looks its target up by name on every call and so keeps no pointer to it.
 * Only the script output holds state: CallScript binds the function on first use and reuses its
 * context until a failure, a Load or ResetScript drops them. A failed bind sets m_scriptFailed,
 * which blocks further tries until ResetScript clears it.
 */
#include "engine/scene/tesSlider.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/hcAttributeSocket.h"
#include "engine/scene/hcScrollCanvas.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptContext.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"

#include <algorithm>
#include <cfloat>
#include <set>

namespace {

// Indexed by tesSlider::Output, so the order must match that enum: Save writes by index and Load
// searches for the text.
constexpr const char* kOutputNames[] = {"var", "script", "binding", "scroll-x", "scroll-y"};

int OutputFromText(const std::string& text)
{
    // Starts at 1 because "var" and unknown text both end in ToVariable below.
    for (int i = 1; i < 5; ++i)
        if (text == kOutputNames[i]) return i;
    return tesSlider::ToVariable;
}

// The first word: leading spaces and tabs skipped, up to the next space or tab.
std::string FirstWord(const std::string& text)
{
    // For "  onSlide (float)" start is 2 and end is 9, which gives "onSlide".
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    const size_t end = text.find_first_of(" \t", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

// Defined here, where hcScriptContext is complete; the header only declares it, which is not
// enough for unique_ptr to delete it.
tesSlider::tesSlider() = default;

// The context has to go through RetireScriptContext, so it is taken out before the unique_ptr
// member would delete it.
tesSlider::~tesSlider() { ResetScript(); }

hcObject* CreateStorySlider() { return new tesSlider(); }

bool tesSlider::IsKindOf(const std::string& typeName) const
{
    return typeName == "Slider" || tesSliderBase::IsKindOf(typeName);
}

// The base asks this only when a drag starts and OnValueChanged asks again, so if it turns false
// during a drag the thumb still moves but nothing is sent.
bool tesSlider::IsInputEnabled() { return tesStoryAccess::ReactsUnderScreens(this); }

// ---- Outputs ----------------------------------------------------------------------------------------------

void tesSlider::OnValueChanged(float value)
{
    tesStoryAccess* story = tesStoryAccess::Get();
    // SetValue also announces values set by the inspector or by code; this test keeps them from
    // reaching the outputs while the story is not playing.
    if (story == nullptr || !story->IsPlaying() || !IsInputEnabled()) return;
    switch (m_output) {
    case ToVariable:
        if (m_variableName.empty()) return;
        if (ASVariant* variable = story->GetVariable(m_variableName, true)) variable->SetNumber(value);
        return;
    case ToScript:
        CallScript(value);
        return;
    case ToBinding: {
        if (m_objectName.empty() || m_bindingName.empty()) return;
        hcObject* target = story->FindSceneObject(m_objectName);
        // An object or socket that cannot be found drops the value without a message, and the next
        // change looks again.
        if (hcAttributeSocket* socket = target != nullptr ? target->FindSocket(m_bindingName) : nullptr)
            socket->SetValue(value);
        return;
    }
    case ToScrollX:
    case ToScrollY: {
        if (m_objectName.empty()) return;
        hcObject* target = story->FindSceneObject(m_objectName);
        // The name may belong to an object of another kind, so the kind is tested before the
        // static_cast.
        if (target == nullptr || !target->IsKindOf("ScrollCanvas")) return;
        auto* canvas = static_cast<hcScrollCanvas*>(target);
        // SetScrollPosition takes both coordinates, so the axis this slider does not drive is read
        // and passed back as it was.
        const Vector2 old = canvas->GetScrollPosition();
        if (m_output == ToScrollX)
            canvas->SetScrollPosition(value, old.y);
        else
            canvas->SetScrollPosition(old.x, value);
        return;
    }
    // SetOutput stores its number unchecked; one outside the enum sends nothing.
    default:
        return;
    }
}

void tesSlider::ResetScript()
{
    // release() empties the unique_ptr, so the context is handed over exactly once even when
    // ResetScript runs again.
    RetireScriptContext(m_scriptContext.release());
    m_scriptEvent.Unbind();
    m_scriptFailed = false;
}

bool tesSlider::BindScriptFunction()
{
    ResetScript();
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    hcScriptEngine* engine = holder->IsActive() ? holder->GetEngine() : nullptr;
    if (engine == nullptr || !engine->IsBuilt()) {
        LogError(hcDebug::Get(), "Slider (%s): Script engine is not running", m_name.c_str());
        // Set here as well, so a drag logs one error instead of one for each change.
        m_scriptFailed = true;
        return false;
    }
    // Tried in this order; the first that binds fixes how the value is passed.
    const struct
    {
        const char* parameter;
        int type;
    } forms[] = {{"(int)", IntArgument}, {"(double)", DoubleArgument}, {"(float)", FloatArgument}};
    std::string declaration;
    for (const auto& form : forms) {
        // For the name "onSlide" the tries are "void onSlide(int)", "void onSlide(double)" and
        // "void onSlide(float)"; a script that has both the int and the float form gets the int
        // one.
        declaration = "void " + m_functionName + form.parameter;
        m_scriptEvent.SetDeclaration(declaration);
        if (!m_scriptEvent.Bind()) continue;
        m_argumentType = form.type;
        m_scriptContext.reset(engine->CreateContext());
        return true;
    }
    // The declaration still holds the last form tried, so the log shows the float one.
    LogError(hcDebug::Get(), "Slider (%s): Can't find matching script function: %s ", m_name.c_str(),
             declaration.c_str());
    m_scriptFailed = true;
    return false;
}

void tesSlider::CallScript(float value)
{
    if (m_functionName.empty() || m_scriptFailed) return;
    // Binding waits for the first value that needs it; a bound event skips straight to the call.
    if (!m_scriptEvent.IsBound() && !BindScriptFunction()) return;
    if (m_scriptContext == nullptr) return;
    if (m_scriptContext->Prepare(&m_scriptEvent) < 0) {
        LogError(hcDebug::Get(), "Slider: Failed to prepare script context");
        // Unbinding without setting m_scriptFailed lets the next change bind again, and that bind
        // also replaces the context.
        m_scriptEvent.Unbind();
        return;
    }
    switch (m_argumentType) {
    // A negative number travels as its 32-bit pattern: -1 goes in as 0xFFFFFFFF. A plain cast of a
    // float outside the int range would be undefined.
    case IntArgument: m_scriptContext->SetArgDWord(0, uint32_t(SaturatingCast<int32_t>(value))); break;
    case DoubleArgument: m_scriptContext->SetArgDouble(0, double(value)); break;
    default: m_scriptContext->SetArgFloat(0, value); break;
    }
    if (!RunScriptContext(&m_scriptEvent, m_scriptContext.get())) {
        m_scriptEvent.Unbind();
        // Drops the context of the failed run; m_scriptFailed ends up false, so the next change
        // starts with a new bind.
        ResetScript();
    }
}

// ---- Markup -----------------------------------------------------------------------------------------------

bool tesSlider::Load(hcXML* xml)
{
    // The function name is about to be replaced, so the old binding goes first, even if the base
    // then refuses the document.
    ResetScript();
    if (!tesSliderBase::Load(xml)) return false;
    m_variableName = xml->GetString("variable");
    m_functionName = xml->GetString("function");
    m_objectName = xml->GetString("object-name");
    m_bindingName = xml->GetString("binding-name");
    m_output = OutputFromText(xml->GetString("output"));
    return true;
}

bool tesSlider::Save(hcXML* xml, int flag)
{
    if (!tesSliderBase::Save(xml, flag)) return false;
    // The number indexes kOutputNames, so a stray one is brought into range: 7 is saved as
    // "scroll-y" and -1 as "var".
    const int output = std::clamp(m_output, 0, 4);
    xml->SetString("output", kOutputNames[output]);
    // Only the names used by the chosen output are written; the others do not survive a save and
    // load.
    switch (output) {
    case ToVariable: xml->SetString("variable", m_variableName); break;
    case ToScript: xml->SetString("function", m_functionName); break;
    case ToBinding:
        xml->SetString("object-name", m_objectName);
        xml->SetString("binding-name", m_bindingName);
        break;
    default: xml->SetString("object-name", m_objectName); break;
    }
    return true;
}

// ---- Inspector --------------------------------------------------------------------------------------------

void tesSlider::OnDirectionEdited(hcProperty* property, void* slider)
{
    (void)property;
    static_cast<tesSlider*>(slider)->UpdateThumb();
}

void tesSlider::OnValueEdited(hcProperty* property, void* slider)
{
    (void)property;
    auto* self = static_cast<tesSlider*>(slider);
    // The row has already written m_value without regard to the bounds; SetValue brings it back
    // and moves the thumb. In a range of 0 to 1, a typed 5 becomes 1.
    self->SetValue(self->m_value);
}

void tesSlider::OnRangeEdited(hcProperty* property, void* slider)
{
    (void)property;
    auto* self = static_cast<tesSlider*>(slider);
    // The rows edit a copy, so m_from and m_to change only through SetRange, which puts them in
    // order: 8 and 5 become 5 to 8.
    self->SetRange(self->m_rangeEdit.x, self->m_rangeEdit.y);
}

void tesSlider::OnFunctionEdited(hcProperty* property, void* slider)
{
    (void)property;
    auto* self = static_cast<tesSlider*>(slider);
    self->m_functionName = FirstWord(self->m_functionNameEdit);
}

void tesSlider::OnRebuildEdited(hcProperty* property, void* slider)
{
    (void)slider;
    // The rows below depend on the output and the object, so the page has to be built again.
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

void tesSlider::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    set->AddTitle("Slider");
    set->AddEnum("Direction", &m_direction, &OnDirectionEdited, this)->AddChoice("Horizontal")->AddChoice("Vertical");
    set->AddFloat("Value", &m_value, -FLT_MAX, FLT_MAX, &OnValueEdited, this);
    m_rangeEdit = Vector2(std::min(m_from, m_to), std::max(m_from, m_to));
    set->AddFloat("Min/Max", &m_rangeEdit.x, -FLT_MAX, FLT_MAX, &OnRangeEdited, this)->SetOption(1);
    set->AddFloat("", &m_rangeEdit.y, -FLT_MAX, FLT_MAX, &OnRangeEdited, this);
    // The choices must follow the order of Output, because the row stores the chosen index in
    // m_output.
    set->AddEnum("Output to", &m_output, &OnRebuildEdited, this)
        ->AddChoice("Game variable")
        ->AddChoice("Script function")
        ->AddChoice("Property binding")
        ->AddChoice("Horizontal scrolling (Scroll canvas)")
        ->AddChoice("Vertical scrolling (Scroll canvas)");
    switch (m_output) {
    case ToVariable: set->AddString("Variable name", &m_variableName); break;
    case ToScript:
        // The row edits a copy, so m_functionName receives only the first word of what was typed.
        m_functionNameEdit = m_functionName;
        set->AddString("Function name", &m_functionNameEdit, &OnFunctionEdited, this);
        break;
    case ToBinding: {
        hcProperty* object =
            set->AddProperty(new tesPropDynamic("Object", m_objectName, new tesPropDynamicObjectProvider("")));
        new hcPropertyBind<std::string>(object, &m_objectName, &OnRebuildEdited, this);
        tesStoryAccess* story = tesStoryAccess::Get();
        hcObject* target = story != nullptr ? story->FindSceneObject(m_objectName) : nullptr;
        if (target == nullptr) break;
        std::vector<std::pair<std::string, std::string>> bindings;
        target->CollectBindings(bindings);
        if (bindings.empty()) break;
        // Several parts of an object can report the same name; the set keeps one of each and sorts
        // them.
        std::set<std::string> names;
        for (const auto& binding : bindings) names.insert(binding.first);
        hcPropStringEnum* row = set->AddStringEnum("Binding name", &m_bindingName);
        for (const std::string& name : names) row->AddChoice(name);
        break;
    }
    default: {
        hcProperty* object = set->AddProperty(
            new tesPropDynamic("Object", m_objectName, new tesPropDynamicObjectProvider("ScrollCanvas")));
        new hcPropertyBind<std::string>(object, &m_objectName, &OnRebuildEdited, this);
        break;
    }
    }
    hcObject::FillPropertySet(set);
}
