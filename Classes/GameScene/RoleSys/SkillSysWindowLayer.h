#pragma once
// The skill window: one live page, the job skills (JobSkillLayer), and three pages built empty and
// hidden (field skills, secret books, secret composition) that no button shows. A red badge on the
// job-skill tab while a skill can be learnt or upgraded.
//
// Touch: the window claims and swallows every touch at its priority; the tab and close menu at that
// priority and the page's menus are asked first.

#include <array>

#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class JobSkillLayer;
namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class SkillSysWindowLayer : public eng::Layer, public window_hooks::GuideStep {
public:
    static constexpr eng::Size kPageSize{800, 480};
    static constexpr const char* kCloseSound = "music/effect/BE002.wav";

    static SkillSysWindowLayer* create(eng::Size size, int priority);
    ~SkillSysWindowLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    // 1 the page's step 1, 3 its step 2, 2 closes.
    void doGuideByID(int step) override;
    void updateSkillTip();
    void ShowJobSkillLayer(eng::Ref* sender = nullptr);
    void ShowFieldSkillLayer(eng::Ref* sender = nullptr);
    void ShowSecretBookLayer(eng::Ref* sender = nullptr);
    void ShowSecretCompositeLayer(eng::Ref* sender = nullptr);
    void CloseWindowLayer(eng::Ref* sender = nullptr);

    bool closed() const { return m_bClosed; }
    JobSkillLayer* jobPage() const { return m_pJob; }
    eng::Node* page(int index) const { return index >= 0 && index < 4 ? m_pages[index] : nullptr; }
    eng::Sprite* badge() const { return m_pBadge; }
    eng::Sprite* highlight() const { return m_pHighlight; }
    eng::Node* background() const { return m_pBackground; }

protected:
    SkillSysWindowLayer() = default;
    bool initLayer(eng::Size size, int priority);

private:
    void addTabAndClose();
    void addPages();
    void switchTo(int index);
    void closeOnPost(const eng::NotificationPayload&) { CloseWindowLayer(); }

    int m_nPriority = 0;
    bool m_bClosed = false;
    eng::Node* m_pBackground = nullptr;
    eng::Sprite* m_pHighlight = nullptr;
    eng::TextLabel* m_pTitle = nullptr;
    eng::Sprite* m_pBadge = nullptr;
    JobSkillLayer* m_pJob = nullptr;
    std::array<eng::Node*, 4> m_pages{};
};

// The three pages that carry no content: a layer of the size that claims touches at its priority
// without swallowing them.
class SkillPlaceholderLayer : public eng::Layer {
public:
    static SkillPlaceholderLayer* create(eng::Size size, int priority);
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }
    // Removes its children, then itself.
    void close();

protected:
    SkillPlaceholderLayer() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    int m_nPriority = 0;
};
