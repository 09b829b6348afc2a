#pragma once
// Builds the menu of a "menu" action on screen: one story button per offered option in a column centred on
// the camera, inside a container loaded from the "Menu" template asset. A click closes the menu and then
// performs the clicked option's event. One per process; the story player closes it at a page change.
#include "engine/scene/tesActionEvent.h"

#include <cstdint>
#include <string>
#include <vector>

class hcButton;
class hcContainer;
class tesButton;

class InteractiveMenuRuntime
{
public:
    static InteractiveMenuRuntime* Get();
    static bool Exists();
    static void Destroy();

    // Only while the story plays: forgets the options and remembers the template when a "Menu" asset of
    // that name exists. Whether a menu can be built.
    bool Prepare(const std::string& templateName);
    void AddOption(const std::string& phrase, const tesActionEvent& event);
    // Builds the menu under the camera; false (nothing left on screen) when it cannot.
    bool Show();
    // The menu of the template with these captions, built under the camera as Show builds it, and its
    // buttons (null where the template's button is not a story button); null when the template cannot make
    // one. The caller removes and deletes it.
    static hcContainer* Build(hcContainer* camera, const std::string& templateName,
                              const std::vector<std::string>& captions, std::vector<tesButton*>& buttons);
    // Between frames: builds the menu of the template with these captions and draws it once into the back
    // buffer (which the next frame drawn clears), then keeps it off screen: its pictures are loaded, its
    // captions' glyphs made and the driver has prepared what drawing it takes, and Show takes it as it is
    // when it shows the same template and captions. False when no menu could be built or drawn.
    bool WarmUp(const std::string& templateName, const std::vector<std::string>& captions);
    // Deletes the menus kept by WarmUp.
    void ForgetPrepared();
    size_t GetPreparedCount() const { return m_prepared.size(); }
    // Removes and deletes the menu and forgets the options.
    void Close();
    bool IsOpen() const { return m_open; }
    // How many menus have been shown so far: a menu open after a click is another one when this changed.
    uint64_t GetShownCount() const { return m_shownCount; }
    // The shown option buttons, in order (empty while closed).
    const std::vector<hcButton*>& GetButtons() const { return m_buttons; }

    static void OnButtonClicked(hcButton* button, void* runtime);

private:
    InteractiveMenuRuntime() = default;
    ~InteractiveMenuRuntime();

    struct Option
    {
        std::string phrase;
        tesActionEvent event;
    };
    // A menu built and drawn ahead, off screen, with its buttons deaf to the mouse.
    struct Prepared
    {
        std::string templateName;
        std::vector<std::string> captions;
        hcContainer* menu = nullptr;
        std::vector<tesButton*> buttons;
    };
    // The kept menu of the template and captions, put under the camera with its buttons heeding the mouse;
    // null when none was kept.
    hcContainer* TakePrepared(hcContainer* camera, const std::string& templateName,
                              const std::vector<std::string>& captions, std::vector<tesButton*>& buttons);

    bool m_ready = false;
    bool m_open = false;
    uint64_t m_shownCount = 0;
    std::vector<Option> m_options;
    std::string m_template;
    hcContainer* m_menu = nullptr;
    std::vector<hcButton*> m_buttons;
    std::vector<Prepared> m_prepared;
};
