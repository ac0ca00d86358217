// Picture names built from table cells pass the resource-path check: a refused name is a missing
// picture (the common NPC picture, or no icon).

#include "NpcDialogTest.h"

#include "GameScene/TaskSys/qzCNpcTalkWnd.h"

namespace {

using namespace npc_dialog_test;

class PictureNames : public NpcDialogTest {};

TEST_F(PictureNames, NamesThatLeaveTheirFolderAreMissingPictures) {
    // An NPC whose head and portrait cells climb out of the icon folder, and goods and equipment
    // whose icon cells do.
    eng::TextureCache::shared().registerPictureSize("icon/secret.png", 50, 50);
    eng::TextureCache::shared().registerPictureSize("icon/npc_icon/../../icon/secret.png", 50, 50);
    addRows("csv/NPC_BaseInfo.csv",
            "16090,访客#,访客,520001,1300,700,cunmin,1,0,1,1240,660,10,来者何人。,../../icon/secret,120,0\n");
    addRows("csv/propbase.csv",
            "98090,怪药,../secret.png,x,1,3,10,0,18,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,99,1\n");
    addRows("csv/equipBase_new.csv", "11090,怪剑,../secret,wq_hs01.png,2,1,2,0,2,0,50,10,50,300,20,10,5,5,5,5,1,5,10,20\n");
    addRows("csv/task.csv",
            "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16090,16090,1,0,0,*a,*b,98090#1,0,70,0,0,0,11090#11090\n");
    qzCNpcTalkWnd::install();
    enterVillage();
    setMain({});
    qzCTaskContentWnd* d = openAtNpc(16090);
    EXPECT_EQ(textureOf(d->headSprite()), "icon/npc_icon/tx003.png");

    tagTASKITEMDATA item = mainItem(17010);
    item.nExp = item.nSilver = 0;
    item.strReward = "98090#1";
    EXPECT_TRUE(iconPictures(openPage(item, 16090)->awardNode()).empty());
    EXPECT_EQ(textureOf(openPage(item, 16090)->headSprite()), "icon/npc_icon/tx003.png");

    store()->setCurTaskID(17010);
    store()->setCurTaskType(1);
    postInt("show_task_talk_wnd", 0x10);
    auto* box = dynamic_cast<qzCNpcTalkWnd*>(hud()->lineBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->nameLabel()->getString(), "访客:");
    EXPECT_EQ(textureOf(box->portrait()), "icon/npc_icon/tx003.png");
}

}  // namespace
