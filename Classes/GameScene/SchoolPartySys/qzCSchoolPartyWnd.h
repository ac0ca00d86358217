#pragma once
// The sect tournament window: a framed window with the tabs "my race" (the pairing page over the
// window's own placeholder list of 5 stages of 64 entries) and "race rule" (the rule text of
// "xml/SchoolPartyRaceRule.xml"), and a close button. It sends and reads nothing; the entry page is
// made with it and kept, but neither tab shows it.
//
// It swallows the touches that begin inside its rectangle at priority 0 while it is shown.

#include <array>
#include <memory>

#include "GameScene/SchoolPartySys/qzCSchoolPartyRecord.h"
#include "UIComponent/TitleFrame.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class qzCSchoolPartyJoin;

namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class qzCSchoolPartyWnd : public eng::ColorLayer {
public:
    static constexpr int kTouchPriority = 0;
    static constexpr int kHighlightTag = title_frame::kHighlightTag;
    static constexpr int kStages = 5;
    static constexpr int kEntriesPerStage = 64;
    static constexpr const char* kRuleFile = "xml/SchoolPartyRaceRule.xml";
    enum Tab : int { kMyRace = 0, kRaceRule = 1 };

    static qzCSchoolPartyWnd* create(int);

    void myRaceCallBack(eng::Ref* sender = nullptr);
    void raceRuleCallBack(eng::Ref* sender = nullptr);
    void closeCallBack(eng::Ref* sender = nullptr);

    const SchoolPartyStages& stages() const { return *m_stages; }
    qzCSchoolPartyRecord* recordPage() const { return m_pRecord.get(); }
    qzCSchoolPartyJoin* joinPage() const { return m_pJoin.get(); }
    eng::TextLabel* ruleLabel() const { return m_pRule.get(); }
    eng::MenuItemSprite* tab(int tab) const { return m_tabs[static_cast<size_t>(tab)]; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }

    bool touchBegan(eng::Touch* touch) override;
    bool init() override;

protected:
    qzCSchoolPartyWnd() = default;

private:
    void fillStages();
    void markTab(int shown);
    void show(eng::Node* node, bool shown);

    std::shared_ptr<SchoolPartyStages> m_stages = std::make_shared<SchoolPartyStages>();
    std::array<eng::MenuItemSprite*, 2> m_tabs{};
    eng::MenuItemSprite* m_pClose = nullptr;
    eng::RefPtr<qzCSchoolPartyRecord> m_pRecord;
    eng::RefPtr<qzCSchoolPartyJoin> m_pJoin;
    eng::RefPtr<eng::TextLabel> m_pRule;
};
