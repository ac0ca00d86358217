// Operations of the fight layer that nothing in the running flows calls: a second skill page, a
// stand-alone cool-down sweep, the robot's position report and a single target search.

#include "GameScene/Map/ActorFightLogicLayer.h"

#include "Common/SoundPlayer.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/ProgressTimer.h"

// Each node is checked on its own, so until setSecondPage has supplied a live page only the bar
// changes visibility.
void ActorFightLogicLayer::PageSkill(eng::Ref*) {
    if (eng::Node* bar = skillBar()) bar->setVisible(false);
    if (eng::Node* page = m_secondPage.get()) page->setVisible(true);
}

void ActorFightLogicLayer::PageSkillback(eng::Ref*) {
    if (eng::Node* page = m_secondPage.get()) page->setVisible(false);
    if (eng::Node* bar = skillBar()) bar->setVisible(true);
}

// The sweep is a child of the button and runs from 100 percent down to 0, after which RePictureCD
// is called on the button. This method touches neither the public cool-down nor the current
// target, and without the picture only the sound plays.
void ActorFightLogicLayer::RunCD(SkillClass* button) {
    if (!button) return;
    const skill_sys_s* skill = button->getSkillStruct();
    if (eng::Sprite* picture = eng::Sprite::create(SkillClass::kSweepPicture)) {
        eng::ProgressTimer* sweep = eng::ProgressTimer::create(picture);
        sweep->setType(eng::ProgressTimer::Type::Radial);
        sweep->setReverseDirection(true);
        sweep->setAnchorPoint({0, 0});
        sweep->setPosition(0, 0);
        button->addChild(sweep, SkillClass::kSweepZ);
        // A zero cool-down would give the sweep no duration, so it gets one second; an sk_cd of 5
        // gives five seconds.
        const float seconds = skill->sk_cd == 0 ? 1.0f : static_cast<float>(skill->sk_cd);
        sweep->runAction(eng::Sequence::create({eng::ProgressFromTo::create(seconds, 100, 0),
                                                eng::CallFuncN::create(button, &SkillClass::RePictureCD)}));
    }
    SoundPlayer::sharedSoundPlayer()->playEffect(skill->sk_id != 0 ? kMeleeSound : kSkillSound);
}

// The robot is held weakly, so once it is gone nothing is sent. Both coordinates go through toU32
// because the record carries unsigned whole numbers.
void ActorFightLogicLayer::SendRobotStopPacket() {
    Player* robot = m_robot.get();
    if (!robot) return;
    position_sync_req_s report{robot->record().role_id, map_point::toU32(robot->position().x),
                               map_point::toU32(robot->position().y)};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kPositionCmd, 1, &report, kPositionSyncReqDesc,
                                                               field_count(kPositionSyncReqDesc));
}

// The sender is ignored, so a call without one works too.
void ActorFightLogicLayer::chooseBtnCallback(eng::Ref*) { SearchDestObject(); }
