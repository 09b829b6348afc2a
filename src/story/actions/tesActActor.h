#pragma once
// The two actions that bring cast members on and off the stage. Entering builds the member's object from
// its appearance, places it on a layer of the current scene at a stage position and can fade and slide it
// in; withdrawing fades and slides it away and takes it out of the scene. Both can hold the story for their
// time. The cast manager keeps which actor stands on the stage under which wrapper.
#include "story/actions/tesActActorBase.h"
#include "story/actions/tesActTransform.h"

#include "engine/core/Conversions.h"

#include <string>

class hcObject;

class tesActActorEnter : public tesActActorBase, public tesActTransform
{
public:
    enum Location : int32_t { Default = 0, Left = 1, Center = 2, Right = 3, Custom = 4 };
    enum Direction : int32_t { FromLeft = 0, FromRight = 1, FromTop = 2, FromBottom = 3 };

    tesActActorEnter();
    // As the dialogue writer makes it for a typed line: the actor given and waiting on.
    explicit tesActActorEnter(const std::string& actor);

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override { PlaceActor(false, false); }
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return "actor-enter"; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    // A drag of the actor in the scene view gives the custom position.
    void SetPosition(const Vector2& position) override { m_custom = position; }
    void OnActorChanged(const std::string& actor) override;

    // Places the actor: in play (not instant) with its transition, scripts and wait; in the editor at once,
    // following the scene manipulator for a previewed custom position.
    void PlaceActor(bool instant, bool preview);
    // Where the object stands at the location on the canvas: the horizontal middle at a quarter, half or
    // three quarters of the width and the bottom edge on the canvas's; the object's own position for the
    // default or an unknown location.
    Vector2 StagePosition(const hcObject& object) const;

    int32_t m_layerChoice = -1;
    int32_t m_location = Center;
    Vector2 m_custom{0, 0};
    std::string m_layer;
    std::string m_state;
    std::string m_stateChoice;
    bool m_top = true;
    bool m_defaultLayer = true;
    bool m_mirror = false;
    bool m_fade = false;
    bool m_slide = false;
    int32_t m_direction = FromLeft;
    float m_distance = 100.0f;

private:
    static void OnLocationEdited(hcProperty* property, void* action);
    static void OnLayerEdited(hcProperty* property, void* action);
    static void OnCustomEdited(hcProperty* property, void* action);
    static void OnStateEdited(hcProperty* property, void* action);
    // Takes the preview off and shows it again, then refreshes the rows.
    static void OnPreviewEdited(hcProperty* property, void* action);
    void AddLayerRow(hcPropertySet* set);
    void AddStateRow(hcPropertySet* set);

    // Whether the last preview put the actor on the stage, so that taking it back removes only that.
    bool m_previewPlaced = false;
};

class tesActActorLeave : public tesWaitAction
{
public:
    tesActActorLeave();
    explicit tesActActorLeave(const std::string& actor);

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    // A withdrawal restored from a saved game is over.
    void Skip() override { SetDone(); }
    bool ApplyInstantly(bool full) override;
    std::string GetTypeName() const override { return "actor-leave"; }
    std::string GetSummary() const override;

    std::string m_actor;
    bool m_fade = false;
    bool m_slide = false;
    int32_t m_direction = 0;
    float m_distance = 100.0f;
};
