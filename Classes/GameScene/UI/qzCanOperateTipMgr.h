#pragma once
// The hint manager: tells what the player could do right now, computed from the data store on
// every question. One instance; it holds no data of its own, sends and observes nothing.
//
// The thirteen checks, by the kind number the hint menu and the HUD use: 1 enhance, 2 upgrade,
// 3 refine, 4 meridian, 5 skill upgrade, 6 new skill, 7 pet food, 8 pet aptitude, 9 gift, 10 drug,
// 11 talent, 12 gem, 13 offline experience. Money and counts are compared in 64-bit arithmetic, so
// no wrap turns a shortfall into a hint; an empty bag entry (no record or goods id 0) is skipped.

#include "engine/base/Ref.h"

class qzCanOperateTipMgr : public eng::Ref {
public:
    static constexpr int kKindCount = 13;

    // The one instance, built on first use.
    static qzCanOperateTipMgr* getInstance();
    // Discards the instance (nothing when there is none); the next getInstance builds a fresh one.
    static void purgeInstance();

    ~qzCanOperateTipMgr() override = default;

    bool isHasEquipIntensify();
    bool isHasEquipDegree();
    bool isHasEquipRefine();
    bool isHasMeridianUpgrade();
    bool isHasSkillUpgrade();
    bool isHasStudySkill();
    bool isHasFeedPeg();
    bool isHasAbilityUpgrade();
    bool isHasGetGiftBag();
    bool isHasUseDrug();
    bool isHasGiftStudy();
    bool isHasGemStoneSet();
    bool isHasOfflineGet();
    // The check of a kind (1-13); false for any other number.
    bool check(int kind);

    // How many of the thirteen checks hold.
    int getOperateCount();
    // How many of kinds 1-10 hold.
    int hasOperate();
    int getOpenServerActiveCount();
    int getPKCount();
    int getAwardGetCount();
    int getMoneyTreeCount();
    int getAnswerQuestionCount();
    // How many of the arena, award, money-tree and quiz counts are above 0.
    int getHowToPlayTotalCount();
    int getUnReadEmailCount();
    int getSysFunctionTotalCount();
    int getRTaskCount();
    int getBossCount() { return 0; }
    int getFunctionTotalCount() { return 0; }

private:
    qzCanOperateTipMgr() = default;

    static qzCanOperateTipMgr* sInstance;
};
