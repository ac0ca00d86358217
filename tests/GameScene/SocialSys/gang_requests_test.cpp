// Every gang request's body for role 300, gang 7, server 2, as the stand-in game server receives it.

#include <gtest/gtest.h>

#include "GangFixture.h"
#include "GameScene/SocialSys/GangKit.h"

namespace {

using gang_test::Bytes;

class GangRequestsTest : public gang_test::GangTest {};

// A request sent and the body the stand-in must receive.
struct Case {
    const char* what;
    uint16_t cmd;
    std::function<void()> send;
    Bytes expected;
};

TEST_F(GangRequestsTest, EachRequestPutsItsFieldsInTheWireOrder) {
    linkSilent();
    const Case cases[] = {
        {"gang list, server first", 0x0319, [] { gang_kit::sendGangList(); }, {0x00, 0x02, 0x82, 0x2C}},
        {"own gang", 0x0311, [] { gang_kit::sendOwnGang(0x0311); }, {0x00, 0x82, 0x2C, 0x07, 0x02}},
        {"members", 0x0318, [] { gang_kit::sendOwnGang(0x0318); }, {0x00, 0x82, 0x2C, 0x07, 0x02}},
        {"dissolve, gang first", 0x0315, [] { gang_kit::sendQuit(0x0315); }, {0x00, 0x07, 0x82, 0x2C, 0x02}},
        {"refuse", 0x0314, [] { gang_kit::sendDecision(1, 300); }, {0x00, 0x01, 0x07, 0x82, 0x2C, 0x02}},
        {"donate silver", 0x0322, [] { gang_kit::sendDonation(0, 50000); }, {0x80, 0x83, 0x86, 0x50, 0x82, 0x2C}},
        {"make an elder", 0x0316, [] { gang_kit::sendPosition(1, 301); },
         {0x00, 0x01, 0x07, 0x82, 0x2D, 0x82, 0x2C, 0x02}},
        {"expel", 0x0321, [] { gang_kit::sendKick(301); }, {0x00, 0x82, 0x2C, 0x82, 0x2D}},
        {"upgrade", 0x0324, [] { gang_kit::sendSkillUpgrade(300001); }, {0x00, 0x82, 0x2C, 0x92, 0xA7, 0x61}},
        {"create", 0x0310, [] { gang_kit::sendCreate("AB"); }, {0x00, 0x02, 0x82, 0x2C, 0x02, 0x41, 0x42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();
        EXPECT_EQ(body(c.cmd), c.expected);
    }
    gang_kit::sendDecision(0, 300);
    EXPECT_EQ(bodies(0x0314, 2).back(), (Bytes{0x80, 0x07, 0x82, 0x2C, 0x02}));
}

// Texts are cut on a character boundary to their fields and keep their zero.
TEST_F(GangRequestsTest, TextsAreCutOnACharacterBoundaryToTheirFields) {
    linkSilent();
    std::string name(62, 'a');
    name += "天";  // 65 bytes: the character does not fit the 63 bytes before the zero
    gang_kit::sendCreate(name);
    Bytes sent = body(0x0310);
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(sent[4], 62u);  // length of the name after the server and role ids
    EXPECT_EQ(sent.size(), 5u + 62u);

    std::string notice(254, 'n');
    notice += "告";  // 257 bytes
    gang_kit::sendNotice(notice);
    sent = body(0x0320);
    ASSERT_GE(sent.size(), 8u);
    EXPECT_EQ(sent.size(), 1u + 1u + 2u + 1u + 2u + 254u);  // bitmap, 2, 300, 7, length 254 (2 bytes)
}

// Before a server is chosen the store holds no server record: the requests that name the server
// carry 0 (a zero field, marked in the bitmap) instead of reading through a missing record.
TEST_F(GangRequestsTest, WithoutAChosenServerTheServerIdIsZero) {
    linkSilent();
    store()->clearServerInfo();
    ASSERT_EQ(store()->getServerInfo(), nullptr);
    const Case cases[] = {
        {"gang list", 0x0319, [] { gang_kit::sendGangList(); }, {0x80, 0x82, 0x2C}},
        {"own gang", 0x0311, [] { gang_kit::sendOwnGang(0x0311); }, {0x20, 0x82, 0x2C, 0x07}},
        {"apply", 0x0312, [] { gang_kit::sendApplication(0x0312, 8); }, {0x20, 0x82, 0x2C, 0x08}},
        {"leave", 0x0317, [] { gang_kit::sendQuit(0x0317); }, {0x20, 0x07, 0x82, 0x2C}},
        {"refuse", 0x0314, [] { gang_kit::sendDecision(1, 300); }, {0x10, 0x01, 0x07, 0x82, 0x2C}},
        {"make an elder", 0x0316, [] { gang_kit::sendPosition(1, 301); }, {0x08, 0x01, 0x07, 0x82, 0x2D, 0x82, 0x2C}},
        {"create", 0x0310, [] { gang_kit::sendCreate("AB"); }, {0x80, 0x82, 0x2C, 0x02, 0x41, 0x42}},
        {"notice", 0x0320, [] { gang_kit::sendNotice("N"); }, {0x80, 0x82, 0x2C, 0x07, 0x01, 0x4E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();
        EXPECT_EQ(body(c.cmd), c.expected);
    }
}

}  // namespace
