/*
 * Opens the role-creation scene on a small name table and follows a new character from the drawn
 * name to the entry into the world. The frame holds the create and back buttons, while the layer
 * inside it holds the school, sex, name and the pending request. Creating sends one request over a
 * linked test connection, and the layer stays pending until the test feeds an answer back through
 * the same connection. Result 0 goes on to loading, other results show a tip and free the button
 * again. The name file and server record must be in place before the scene opens.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Common/records/login.h"
#include "Common/records/login_requests.h"
#include "Login/RoleRoadFixture.h"
#include "Login/WorldEntry.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzCCreateRole.h"
#include "Login/qzRoleMgr.h"
#include "engine/base/Random.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"

namespace {

using role_road::Bytes;
using role_road::decode;

// Surnames in column 0, male given names in 1, female in 2, after the three header lines of the
// game's tables.
constexpr const char* kNames =
    "surname,male,female\n"
    "string,string,string\n"
    "姓,男名,女名\n"
    "李,逍遥,若雪\n"
    "王,天行,紫烟\n"
    "张,无忌,灵儿\n"
    "赵,云飞,月华\n";

// The scene owns both the frame and the layer; the fixture's pointers to them are filled by open()
// and are null before it.
class CreateRoleTest : public role_road::RoleRoadTest {
protected:
    void SetUp() override {
        RoleRoadTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        for (const char* b : {"scene/role_mgr/btn_huashannan.png", "scene/role_mgr/btn_huashannv.png",
                              "scene/role_mgr/btn_riyuenan.png", "scene/role_mgr/btn_riyuenv.png"})
            cache.registerPictureSize(b, 90, 60);
        cache.registerPictureSize("scene/role_mgr/input_bk.png", 300, 44);
        cache.registerPictureSize("scene/login/login_btn.png", 120, 50);
        cache.registerPictureSize("ui/public/ui_bg_warningBg.png", 100, 41);
        std::vector<std::pair<std::string, eng::Size>> frames;
        for (int i = 20; i <= 29; ++i) frames.push_back({"a_rek_" + std::to_string(i) + ".png", {90, 60}});
        // Four figures with eight frames each give names such as a_hsn_01.png to a_hsn_08.png. The
        // tests recognise a figure by its first frame.
        for (const char* f : {"a_hsn_0", "a_hsnv_0", "a_ryn_0", "a_rynv_0"})
            for (int i = 1; i <= 8; ++i) frames.push_back({f + std::to_string(i) + ".png", {120, 200}});
        eng::SpriteFrameCache::shared().addTestSheet("test/role.plist", "test/role.png", frames);
        eng::Settings::shared().setInt("user_id", 4242);
        // Written here because opening the scene already draws a name. Tests that need another
        // table replace or remove the file before open().
        writeNames(kNames);
        // Stands for the choice made on the server list: the create request takes its server id
        // from this record.
        store()->getServerInfo()->server_id = 77;
        std::strcpy(store()->getServerInfo()->name, "青龙");
    }
    void writeNames(const char* text) {
        std::filesystem::create_directories(dir_.path() / "Resources/csv");
        // The temporary stream truncates the old table and closes at the end of the statement, so
        // the text is on disk before the layer reads it.
        std::ofstream(dir_.path() / "Resources/csv/name.csv") << text;
    }
    void open() {
        // The new scene becomes the running one on the next frame, hence the advance before its
        // children are looked up. The helper returns void because the ASSERT macros require it.
        director().replaceScene(qzRoleMgr::scene());
        advance(16667);
        frame = dynamic_cast<qzRoleMgr*>(running()->children().front());
        ASSERT_NE(frame, nullptr);
        layer = dynamic_cast<qzCCreateRole*>(frame->getChildByTag(qzRoleMgr::kCreateLayerTag));
        ASSERT_NE(layer, nullptr);
    }
    // Finds a button by its tag, not by its place in the list: 0 is Riyue male, 1 Riyue female, 2
    // Huashan male, 3 Huashan female. An unknown value gives null.
    eng::MenuItem* button(int value) const {
        for (eng::MenuItem* b : layer->schoolButtons())
            if (b->tag() == value) return b;
        return nullptr;
    }
    static bool hasEffect(const eng::MenuItem* b) {
        // The highlight is a child tagged 77 on the button's normal image, not on the button
        // itself.
        return static_cast<const eng::MenuItemSprite*>(b)->normalImage()->getChildByTag(77) != nullptr;
    }
    // The texts of the tips on the layer.
    std::vector<std::string> tips() const {
        std::vector<std::string> out;
        for (eng::Node* c : layer->children())
            if (dynamic_cast<eng::NineSliceSprite*>(c) && c->zOrder() == 128)
                out.push_back(static_cast<eng::TextLabel*>(c->children().front())->getString());
        return out;
    }
    void setName(std::string_view name) { layer->nameField()->setString(name); }
    // The server's answer to the create request, through the connection.
    void answer(uint16_t result) {
        create_role_res_s res{};
        res.result = result;
        peer_.send(conn_test::frame(0xF014, res, kCreateRoleResDesc));
        // The bytes cross a real socket, so updateData must not run before they have arrived. The
        // wait gives up after 2000 ms and fails the test.
        ASSERT_TRUE(conn_test::waitReadable(ConnectionHandler::sharedConnectionHandler()->getSockfd(), 2000));
        ConnectionHandler::sharedConnectionHandler()->updateData(0);
    }

    qzRoleMgr* frame = nullptr;
    qzCCreateRole* layer = nullptr;
};

TEST_F(CreateRoleTest, OpensOnRiyueMaleWithADrawnName) {
    // The capture starts before open(), since the line it looks for is logged during opening.
    testing_support::LogCapture log;
    open();
    EXPECT_EQ(log.count("scene: create role"), 1u);
    EXPECT_EQ(layer->schoolIndex(), 1);
    EXPECT_EQ(layer->sexSelected(), 0);
    EXPECT_TRUE(hasEffect(button(0)));
    for (int v : {1, 2, 3}) EXPECT_FALSE(hasEffect(button(v))) << v;
    EXPECT_TRUE(layer->schoolLabel(1)->isVisible());
    EXPECT_FALSE(layer->schoolLabel(0)->isVisible());
    ASSERT_NE(layer->figure(), nullptr);
    EXPECT_TRUE(layer->figure()->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName("a_ryn_01.png")));
    EXPECT_FALSE(layer->nameField()->getString().empty());
}

TEST_F(CreateRoleTest, SchoolButtonsChooseSchoolSexLabelAndFigure) {
    open();
    struct Case {
        int value, school, sex;
        const char* figure;
    } cases[] = {{2, 0, 0, "a_hsn_01.png"}, {3, 0, 1, "a_hsnv_01.png"}, {1, 1, 1, "a_rynv_01.png"},
                 {0, 1, 0, "a_ryn_01.png"}};
    // The order starts away from the opening choice and returns to it last, so that each tap has
    // to change the figure.
    for (const Case& c : cases) {
        // Counted relative to the start of the round, because opening the scene has already
        // produced a click of its own.
        size_t before = clicks();
        tapNode(button(c.value));
        EXPECT_EQ(clicks(), before + 1) << c.value;
        EXPECT_EQ(layer->schoolIndex(), c.school) << c.value;
        EXPECT_EQ(layer->sexSelected(), c.sex) << c.value;
        EXPECT_EQ(layer->schoolLabel(0)->isVisible(), c.school == 0) << c.value;
        EXPECT_EQ(layer->schoolLabel(1)->isVisible(), c.school == 1) << c.value;
        // Checking all four buttons shows that the highlight moved and was not merely added to the
        // new one.
        for (int v = 0; v < 4; ++v) EXPECT_EQ(hasEffect(button(v)), v == c.value) << c.value << " " << v;
        EXPECT_TRUE(layer->figure()->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(c.figure)))
            << c.value;
    }
}

TEST_F(CreateRoleTest, TheRandomNameTakesItsGivenNameFromTheSexsColumn) {
    open();
    // Rows 3 to 5 are drawn (the last row, 6, never): 3 + 4 % 3 for the surname, 3 + 5 % 3 for the
    // given name.
    int calls = 0;
    // Set after open(), so that the opening draw uses up none of these numbers. A name takes two
    // draws, surname first: 4 gives row 4, 王, and 5 gives row 5, with 无忌 for a man and 灵儿 for a
    // woman.
    eng::Random::setSource([&] { return calls++ % 2 == 0 ? 4 : 5; });
    layer->randomName(nullptr);
    EXPECT_EQ(layer->nameField()->getString(), "王无忌");
    tapNode(button(1));  // Riyue female
    layer->randomName(nullptr);
    EXPECT_EQ(layer->nameField()->getString(), "王灵儿");
}

TEST_F(CreateRoleTest, RandomNamesComeFromTheDataRowsOnly) {
    open();
    const std::vector<std::string> surnames = {"李", "王", "张"};
    const std::vector<std::string> given = {"逍遥", "天行", "无忌", "若雪", "紫烟", "灵儿"};
    std::set<std::string> seen;
    // A fixed seed makes the 300 draws repeat from run to run, so the check below that each
    // drawable row turned up cannot fail by chance.
    eng::Random::seed(20240601);
    for (int i = 0; i < 300; ++i) {
        // The first 150 names are male and the rest female, so both given-name columns get drawn.
        if (i == 150) tapNode(button(1));  // Riyue female
        layer->randomName(nullptr);
        const std::string name = layer->nameField()->getString();
        // These are the three header lines plus the last data row, none of which may turn up in a
        // name.
        for (const char* header : {"surname", "male", "female", "string", "姓", "男名", "女名", "赵", "云飞", "月华"})
            ASSERT_EQ(name.find(header), std::string::npos) << name;
        bool known = false;
        for (const std::string& a : surnames)
            for (const std::string& b : given) known = known || name == a + b;
        ASSERT_TRUE(known) << name;
        seen.insert(name);
    }
    // Every data row but the last is drawn.
    std::set<std::string> surnameSeen, givenSeen;
    for (const std::string& name : seen) {
        // Each surname in the table is one Chinese character, which takes 3 bytes in UTF-8, so the
        // name splits after byte 3.
        surnameSeen.insert(name.substr(0, 3));
        givenSeen.insert(name.substr(3));
    }
    EXPECT_EQ(surnameSeen.size(), surnames.size());
    EXPECT_EQ(givenSeen.size(), given.size());
}

TEST_F(CreateRoleTest, ATableWithoutADataRowToDrawLeavesTheNameAlone) {
    // Four lines leave a single data row, which is also the last one and so is not drawn. The
    // seven-line table offers three rows, this one none.
    writeNames("surname,male,female\nstring,string,string\n姓,男名,女名\n李,逍遥,若雪\n");
    open();
    EXPECT_TRUE(layer->nameField()->getString().empty());
}

TEST_F(CreateRoleTest, WithoutANameTableTheFieldStaysEmptyAndEmptyNamesAreNotSent) {
    // SetUp has already written the table, so it is removed before the scene opens.
    std::filesystem::remove(dir_.path() / "Resources/csv/name.csv");
    link();
    open();
    EXPECT_TRUE(layer->nameField()->getString().empty());
    layer->randomName(nullptr);
    EXPECT_TRUE(layer->nameField()->getString().empty());
    tapNode(frame->createButton());
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(layer->isRequestPending());
}

TEST_F(CreateRoleTest, TypingOpensOnATouchOfTheFieldAndRefusesLongInsertions) {
    open();
    // Clears the name drawn at opening, so that the field shows nothing but the typed text.
    setName("");
    tapNode(layer->nameField());
    ASSERT_TRUE(layer->nameField()->isAttached());
    // An insertion is taken whole or not at all: 10 bytes are refused even into an empty field,
    // while two of 9 bytes each are taken and make 18.
    type("abcdefghij");  // 10 bytes at once
    EXPECT_EQ(layer->nameField()->getString(), "");
    type("一二三");  // 9 bytes
    type("四五六");
    EXPECT_EQ(layer->nameField()->getString(), "一二三四五六");
}

TEST_F(CreateRoleTest, NamesUpToEighteenBytesAreSentLongerOnesGetATip) {
    link();
    open();
    // Six characters of 3 bytes plus one letter make 19, one over the limit. setName writes to the
    // field directly, so the limit on typed insertions does not apply.
    setName("一二三四五六a");  // 19 bytes
    testing_support::LogCapture log;
    tapNode(frame->createButton());
    EXPECT_EQ(tips(), std::vector<std::string>{"超过18个字符！"});
    EXPECT_EQ(log.count("tip: 超过18个字符！"), 1u);
    EXPECT_TRUE(sent().empty());

    tapNode(button(3));  // Huashan female
    setName("一二三四五六");
    tapNode(frame->createButton());
    // Reading takes the packets out, so the later check after the second tap sees only what that
    // tap sent.
    auto packets = sent();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(conn_test::cmdOf(packets[0]), 0x0014);
    auto role = decode<role_base_req_s>(packets[0], kRoleBaseReqDesc);
    // The request counts from 1 where the layer counts from 0: Huashan, school 0, becomes job 1,
    // and female, sex 1, becomes sex 2.
    EXPECT_EQ(role.job, 1);
    EXPECT_EQ(role.sex, 2);
    EXPECT_EQ(role.server_id, 77u);
    EXPECT_EQ(role.user_id, 4242u);
    EXPECT_STREQ(role.player_name, "一二三四五六");
    EXPECT_EQ(eng::Settings::shared().getInt("has_first_enter_game", 0), 2);
    EXPECT_TRUE(layer->isRequestPending());

    tapNode(frame->createButton());  // while the answer is awaited
    EXPECT_TRUE(sent().empty());
}

TEST_F(CreateRoleTest, AStoredUserIdOfOneSendsNothing) {
    // Replaces the 4242 set in SetUp. With the id 1 nothing is sent, and the layer must not wait
    // for an answer that cannot come.
    eng::Settings::shared().setInt("user_id", 1);
    link();
    open();
    setName("张三");
    tapNode(frame->createButton());
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(layer->isRequestPending());
}

TEST_F(CreateRoleTest, AnAcceptedRoleLoadsThenEntersTheWorldWithTheSameRecord) {
    link();
    open();
    setName("张三");
    tapNode(frame->createButton());
    // The at() call throws when nothing was sent, which fails the test here instead of reading
    // past an empty list.
    Bytes create = sent().at(0);
    int mode = 0;
    // Installed before the answer, because the accepting answer itself brings up the loading node.
    WorldEntry::setLoadingMaker([&](eng::Size, int, int m) { return mode = m, eng::Node::create(); });
    answer(0);
    // Entering with a new role asks for loading mode 2, where the server list asks for mode 1.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(layer->children().back()->zOrder(), 300);
    EXPECT_FALSE(layer->isRequestPending());

    Bytes enter = enterWorld(0x0011);
    // Guards the next line, which steps 20 bytes past the start of the packet.
    ASSERT_FALSE(enter.empty());
    // Same body as the create request: only the header's command and sequence differ.
    EXPECT_EQ(Bytes(enter.begin() + 20, enter.end()), Bytes(create.begin() + 20, create.end()));
}

TEST_F(CreateRoleTest, RefusedNamesAndErrorsShowTheirTipAndLetThePlayerTryAgain) {
    link();
    open();
    struct Case {
        uint16_t result;
        const char* tip;
    } cases[] = {{1, "该玩家名称已经被使用！"}, {7, "未知错误！"}};
    for (const Case& c : cases) {
        setName("张三");
        tapNode(frame->createButton());
        // The second round gets its request out only because the first answer ended the pending
        // state.
        ASSERT_EQ(sentCommands(), std::vector<uint16_t>{0x0014});
        answer(c.result);
        // The tip of the previous round may still be fading, so the newest one is looked at.
        EXPECT_EQ(tips().back(), c.tip);
        EXPECT_FALSE(layer->isRequestPending());
    }
    advance(3'100'000);  // tips fade out and go
    EXPECT_TRUE(tips().empty());
}

TEST_F(CreateRoleTest, AChooseServerAnswerChangesNothingHere) {
    link();
    open();
    setName("张三");
    tapNode(frame->createButton());
    // Both kinds of reply arrive under the same notification name and differ in the payload.
    // 0xF012 is not the 0xF014 that answers a create request, so the layer has to keep waiting.
    eng::NotificationCenter::shared().post("gmm_cs_update_role_mgr", eng::NotificationPayload::ofInt(0xF012));
    EXPECT_TRUE(layer->isRequestPending());
    EXPECT_TRUE(tips().empty());
}

TEST_F(CreateRoleTest, BackReturnsToTheServerList) {
    open();
    tapNode(frame->backButton());
    advance(16667);
    EXPECT_EQ(clicks(), 2u);  // the drawn name at opening, then the button
    bool list = false;
    // The list sits one level down, under a background in the scene, so the search goes through
    // the grandchildren.
    for (eng::Node* bg : running()->children())
        for (eng::Node* c : bg->children()) list = list || dynamic_cast<qzCChooseServer*>(c);
    EXPECT_TRUE(list);
}

}  // namespace
