#pragma once
// The hall page of the gang window: the gang's facts, its notice and experience bar, three donations
// (0x0322) and the divine-beast, gang-skill and shop buttons. It fills itself once from the gang
// record and redraws from the donation answer and "update_gang_notice".
//
// The donation choices are the first three data rows of the donation table; a missing cell, or one
// that is negative or not a number, gives the amount 10000 and the gain 10.

#include <cstdint>

#include "GameScene/SocialSys/GangKit.h"
#include "engine/events/NotificationCenter.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class leagueHallLayer : public GangPage {
public:
    static constexpr int kChoices = 3;
    static constexpr int kDefaultAmount = 10000;
    static constexpr int kDefaultGain = 10;
    enum Fact : int { kName, kLevel, kMembers, kWealth, kRank, kContribution, kFacts };

    static leagueHallLayer* create(eng::Size size, int priority, int index);

    void InitGangInfo();
    void UpdateGangNotice(const eng::NotificationPayload& payload);
    void DonateToGangReq(eng::Ref* sender);
    void DonateToGangRes(const eng::NotificationPayload& payload);
    void GangFunctionCallBack(eng::Ref* sender);

    // Seen by tests.
    eng::TextLabel* factLabel(int fact) const { return fact >= 0 && fact < kFacts ? m_facts[fact] : nullptr; }
    eng::TextLabel* noticeLabel() const { return m_pNotice; }
    eng::TextLabel* expLabel() const { return m_pExp; }
    eng::Sprite* expBar() const { return m_pBar; }
    float barFullWidth() const { return m_barSize.width; }
    eng::MenuItemSprite* donateButton(int i) const { return i >= 0 && i < kChoices ? m_donate[i] : nullptr; }
    eng::MenuItemSprite* functionButton(int i) const { return i >= 0 && i < 3 ? m_functions[i] : nullptr; }
    int amount(int i) const { return m_amounts[i]; }
    int gain(int i) const { return m_gains[i]; }

private:
    leagueHallLayer() = default;
    bool init(eng::Size size, int priority, int index);
    void readDonations();
    void initLayer_hall();
    void drawExperience();

    int m_amounts[kChoices] = {};
    int m_gains[kChoices] = {};
    eng::TextLabel* m_facts[kFacts] = {};
    eng::TextLabel* m_pNotice = nullptr;
    eng::TextLabel* m_pExp = nullptr;
    eng::Sprite* m_pBar = nullptr;
    eng::Size m_barSize;
    eng::MenuItemSprite* m_donate[kChoices] = {};
    eng::MenuItemSprite* m_functions[3] = {};
};
