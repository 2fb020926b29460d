#pragma once
// The level editor's decoration palette: the templates of
// "SpisokRyushek.xml" in 16 tabs. It fills the list box "EditorList" of the
// layer "List" with the names of the current tab, shows a live preview of
// the name selected there, highlights the current tab's button and prints
// the pointer position and the tab's name. The field places the chosen
// template on "RyushkaSelected".
#include <memory>
#include <string>
#include <vector>

#include "engine/ScriptHandles.h"
#include "engine/Widget.h"

class Ryushka;
class Texture;
class TiXmlElement;

class RyushkaSelect : public Widget {
public:
    static constexpr int kTabCount = 16;
    // The name shown for each tab.
    static const char* const kTabNames[kTabCount];

    explicit RyushkaSelect(const std::string& name, const TiXmlElement* element = nullptr);
    ~RyushkaSelect() override;

    bool MouseDown(const Point& point) override;
    void Draw() override;
    void Update(float dt) override;
    // "SelectTab" with n in 1..16 fills the list with tab n.
    void AcceptMessage(const Message& message) override;

    int32_t tab = 0;
    std::vector<std::string> tabLists[kTabCount];
    float time = 0;
    ScriptRef<Widget> listWidget;
    Texture* activeTexture = nullptr;
    std::string currentName;
    std::unique_ptr<Ryushka> preview;

private:
    // Finds "EditorList" while it is not known and fills it with tab 1.
    void FindList();
};
