#pragma once
// The story's slider (object kind "Slider"): while the story plays, each new value goes to one output: a
// game variable, a script function, an attribute socket of another object, or the horizontal or vertical
// scroll position of a scroll canvas. While a screen is open only sliders inside the topmost screen react.
#include "engine/scene/tesSliderBase.h"
#include "engine/script/tesAngelScriptEvent.h"

#include <memory>

class hcScriptContext;

class tesSlider : public tesSliderBase
{
public:
    enum Output { ToVariable = 0, ToScript = 1, ToBinding = 2, ToScrollX = 3, ToScrollY = 4 };
    enum ArgumentType { IntArgument = 0, FloatArgument = 1, DoubleArgument = 2 };

    tesSlider();
    ~tesSlider() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Slider"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    bool IsInputEnabled() override;
    void OnValueChanged(float value) override;

    int GetOutput() const { return m_output; }
    void SetOutput(int output) { m_output = output; }
    void SetVariableName(const std::string& name) { m_variableName = name; }
    void SetFunctionName(const std::string& name) { m_functionName = name; }
    void SetObjectName(const std::string& name) { m_objectName = name; }
    void SetBindingName(const std::string& name) { m_bindingName = name; }
    int GetArgumentType() const { return m_argumentType; }
    bool HasScriptFailed() const { return m_scriptFailed; }

    // Forgets the bound function and its context, so the next change binds again.
    void ResetScript();

private:
    bool BindScriptFunction();
    void CallScript(float value);
    static void OnDirectionEdited(hcProperty* property, void* slider);
    static void OnValueEdited(hcProperty* property, void* slider);
    static void OnRangeEdited(hcProperty* property, void* slider);
    static void OnFunctionEdited(hcProperty* property, void* slider);
    static void OnRebuildEdited(hcProperty* property, void* slider);

    std::string m_variableName;
    std::string m_functionName;
    std::string m_objectName;
    std::string m_bindingName;
    tesAngelScriptEvent m_scriptEvent;
    std::unique_ptr<hcScriptContext> m_scriptContext;
    Vector2 m_rangeEdit;
    int32_t m_output = ToVariable;
    std::string m_functionNameEdit;
    int32_t m_argumentType = FloatArgument;
    bool m_scriptFailed = false;
};

hcObject* CreateStorySlider();
