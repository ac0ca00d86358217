#pragma once
// The announcement board: the server's announcements as a list of titles on the left and, on the
// right, the heading and the lines of the selected one. It reads the data store's list at each draw
// and observes nothing; the HUD opens a board on each push of the list.

#include <string>
#include <vector>

#include "engine/scene/Layer.h"

class GridView;
namespace eng {
class Sprite;
class Touch;
}  // namespace eng

class NoticeSys : public eng::Layer {
public:
    static constexpr eng::Size kCellSize{145, 73};
    static constexpr eng::Size kListView{154, 382};
    static constexpr float kLineWidth = 450;

    static NoticeSys* create(eng::Size size, int priority);
    ~NoticeSys() override = default;

    bool init(eng::Size size, int priority);
    void onEnter() override { eng::Layer::onEnter(); }
    void onExit() override { eng::Layer::onExit(); }
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override;
    void registerWithTouchDispatcher() override;

    void createSysBg();
    void createNoticeList();
    void ShowNoticeInfo(eng::Ref* sender);
    void showNoticeInfo(int index);
    void CloseSys(eng::Ref* sender);

    // The pieces of a text between its "#", empty ones dropped.
    static std::vector<std::string> linesOf(const char* text);

    // Seen by tests.
    eng::Sprite* panel() const { return m_pPanel; }
    GridView* list() const { return m_pGrid; }
    eng::Sprite* marker() const { return m_pMarker; }

private:
    NoticeSys() = default;
    void putMarker(eng::Node* normalImage);

    eng::Size m_size;
    int m_nPriority = 0;
    eng::Sprite* m_pPanel = nullptr;   // a child of the frame
    GridView* m_pGrid = nullptr;       // the scroll view's content
    eng::Sprite* m_pMarker = nullptr;  // a child of an entry's normal image
};
