#pragma once
// What the story application needs of the editor: the scene manipulator it owns. A seam the editor fills;
// until then nothing is selected and nothing is drawn over the scene.
class hcContainer;
class tesObject;

class tesSceneManipulator
{
public:
    void SetSceneRoot(hcContainer* root) { m_root = root; }
    hcContainer* GetSceneRoot() const { return m_root; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void ClearSelection(bool deleteEditors) { (void)deleteEditors; }
    bool IsSelected(tesObject* object) const { return (void)object, false; }
    void Deselect(tesObject* object, bool deleteEditors) { (void)object, (void)deleteEditors; }
    void Select(tesObject* object, bool announce) { (void)object, (void)announce; }
    void RemoveFromSelection(tesObject* object, bool announce) { (void)object, (void)announce; }
    void DrawOverlay() {}

private:
    hcContainer* m_root = nullptr;
    bool m_active = true;
};
