#pragma once
// An NPC's speech one page at a time: the NPC's picture, the line on show and a next-page button. The
// view keeps its own copy of the lines (UTF-8, shown as they are); past the last line the button changes
// nothing. It claims no touches itself; its button's menu swallows at the view's own priority. The
// caller removes the view.

#include <string>
#include <string_view>
#include <vector>

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

class NpcTalkView : public eng::ColorLayer {
public:
    static constexpr const char* kNextPageButton = "next_page_btn.png";
    static constexpr float kTextSize = 15;
    static constexpr float kTextFromTop = 5;
    static constexpr float kButtonInset = 15;

    static NpcTalkView* instance(eng::Size size, const std::vector<std::string>& lines, int priority,
                                 std::string_view picture, std::string_view background);
    bool init(eng::Size size, const std::vector<std::string>& lines, int priority, std::string_view picture,
              std::string_view background);

    // Shows the next line.
    void nextPageMenuCallback(eng::Ref* sender);

    int page() const { return m_nPage; }
    eng::TextLabel* textLabel() const { return m_pTextLabel.get(); }
    GxMenuEx* nextPageMenu() const { return m_nextPage.get(); }

protected:
    NpcTalkView() = default;

private:
    bool build(eng::Size size, const std::vector<std::string>& lines, int priority, std::string_view picture,
               std::string_view background);
    void placeText();

    int m_nPage = 0;
    std::vector<std::string> m_lines;
    eng::WeakHandle<eng::Sprite> m_pPicture;
    eng::WeakHandle<eng::TextLabel> m_pTextLabel;
    eng::WeakHandle<GxMenuEx> m_nextPage;
};
