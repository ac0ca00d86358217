// The social window's tabs, its mail page (list, content, attachments, take and delete) and its
// gift-code page, against the stand-in game server.

#include <gtest/gtest.h>

#include "GameScene/SocialSys/GiftLayer.h"
#include "GameScene/SocialSys/qzEmailWnd.h"
#include "GameScene/SocialSys/qzFriendLayer.h"
#include "GameScene/SocialSys/qzSocialWnd.h"
#include "GameScene/TaskSys/qzOptionButton.h"
#include "SocialFixture.h"
#include "engine/base/String.h"

namespace {

class SocialPagesTest : public social_test::FriendSocialTest {
protected:
    void SetUp() override {
        FriendSocialTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"scene/tasksys/silver.png", "scene/tasksys/gold.png", "icon/lb_xinshou.png"})
            cache.registerPictureSize(p, 50, 50);
    }
    // The store's list owns the mail, and the returned pointer is for filling in further fields.
    // It stays valid when more mails are added, since the list holds pointers and growing it does
    // not move the mails, but not after its entry is removed.
    static mail_t* addMail(uint32_t id, const char* title, uint32_t read = 0) {
        auto m = std::make_unique<mail_t>();
        *m = mail_t{};
        m->mail_id = id;
        m->read = read;
        std::snprintf(m->title, sizeof m->title, "%s", title);
        mail_t* kept = m.get();
        store()->getMailListVec()->push_back(std::move(m));
        return kept;
    }
    // Stands in for a server answer: posts the reply's command number, then runs one frame so that
    // the page can redraw.
    static void postMailReply(int cmd) {
        eng::NotificationCenter::shared().post("gmm_cs_update_email_list_data", eng::NotificationPayload::ofInt(cmd));
        advance(16667);
    }
    // The pointers belong to the list's nodes. Fetch them again after anything that may rebuild
    // the list, as the tests do after a reply or a tap.
    static std::vector<CTaskListItemUI*> entries(qzEmailWnd* page) {
        std::vector<CTaskListItemUI*> out;
        for (const auto& node : page->mailList()->root()->m_vChildren) out.push_back(node->m_pItem.get());
        return out;
    }
    // The envelope picture an entry shows.
    static std::string envelopeOf(const CTaskListItemUI* item) {
        // Returns the first child picture that is one of the two envelopes, or an empty string if
        // the entry shows neither.
        for (const eng::Node* c : item->children()) {
            const std::string p = pictureOf(c);
            if (p == qzEmailWnd::kOpened || p == qzEmailWnd::kClosed) return p;
        }
        return {};
    }
    // The attachment icons the content panel draws: (picture, x).
    static std::vector<std::pair<std::string, float>> attachments(qzEmailWnd* page) {
        // Goes through the boxes inside the panel and keeps drawing order. Children without a
        // picture, such as labels, are skipped.
        std::vector<std::pair<std::string, float>> out;
        for (const eng::Node* box : page->contentPanel()->children())
            for (const eng::Node* c : box->children())
                if (!pictureOf(c).empty()) out.emplace_back(pictureOf(c), c->position().x);
        return out;
    }
    // A running total of sounds played, so tests take it before an action and compare the
    // difference.
    size_t effects() const { return audioCalls("playEffect").size(); }
};

TEST_F(SocialPagesTest, TheMailListShowsTheFirstFiftyWithTheirEnvelopes) {
    // Makes ids 1001 to 1051, one more than the list shows, so the last entry is 1050. Mail 1002
    // alone is marked read and has the opened envelope.
    for (uint32_t i = 1; i <= 51; ++i) addMail(1000 + i, ("信" + std::to_string(i)).c_str(), i == 2 ? 1 : 0);
    qzEmailWnd* page = show(qzEmailWnd::create({726, 470}));
    postMailReply(0xF421);
    const auto shown = entries(page);
    ASSERT_EQ(shown.size(), 50u);
    EXPECT_EQ(qzEmailWnd::mailIdOf(shown.front()), 1001u);
    EXPECT_EQ(qzEmailWnd::mailIdOf(shown.back()), 1050u);
    EXPECT_EQ(envelopeOf(shown[0]), qzEmailWnd::kClosed);
    EXPECT_EQ(envelopeOf(shown[1]), qzEmailWnd::kOpened);
    // A tap draws the mail and leaves its envelope.
    page->listItemTouched(nullptr, page->mailList(), shown[0]);
    EXPECT_EQ(envelopeOf(entries(page)[0]), qzEmailWnd::kClosed);
    EXPECT_EQ(page->selectedMail(), 1001u);
}

TEST_F(SocialPagesTest, ATapDrawsTheContentCutAndTheAttachmentsThereAre) {
    mail_t* full = addMail(1, "全");
    std::string long_text;
    // Each character takes three bytes. 84 of them make 252 bytes and an 85th would make 255, over
    // the limit of 254, so the cut falls at 252 and splits no character.
    for (int i = 0; i < 100; ++i) long_text += "字";  // 300 bytes
    std::snprintf(full->content, sizeof full->content, "%s", long_text.c_str());
    full->silver = 500;
    full->gold = 3;
    full->item1_id = 501;
    full->item1_count = 2;
    full->item2_id = 99999;  // no table row: no icon
    full->item2_count = 1;
    mail_t* empty = addMail(2, "空");
    // This mail has an item but no silver or gold. Its icon still appears at x 144, so places are
    // fixed at 20, 82 and 144 and do not close up when an earlier one is empty.
    empty->item1_id = 501;
    empty->item1_count = 1;
    qzEmailWnd* page = show(qzEmailWnd::create({726, 470}));
    postMailReply(0xF421);
    const auto shown = entries(page);
    ASSERT_EQ(shown.size(), 2u);

    page->listItemTouched(nullptr, page->mailList(), shown[0]);
    std::vector<std::string> texts = textsUnder(page->contentPanel());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), long_text.substr(0, 252));  // at most 254 bytes, whole characters
    EXPECT_EQ(attachments(page), (std::vector<std::pair<std::string, float>>{
                                     {"scene/tasksys/silver.png", 20}, {"scene/tasksys/gold.png", 82},
                                     {"icon/lb_xinshou.png", 144}}));

    page->listItemTouched(nullptr, page->mailList(), shown[1]);
    // A mail with no content shows this fixed text in place of an empty panel.
    EXPECT_EQ(textsUnder(page->contentPanel()).front(), "测试测试");
    EXPECT_EQ(attachments(page), (std::vector<std::pair<std::string, float>>{{"icon/lb_xinshou.png", 144}}));
}

TEST_F(SocialPagesTest, TakingAndDeletingGoThroughTheServer) {
    linkDefault();
    qzSocialWnd* wnd = show(qzSocialWnd::create());
    qzEmailWnd* page = wnd->mailPage();
    ASSERT_TRUE(pollUntil([&] { return page->mailList()->getListItemCount() == 3; }));
    // Watching starts before the first tap, so the single tip expected later also shows that the
    // two refused taps raised none.
    auto tips = world_test::PostLog::observe("wm_task_show_uilayer_tips");
    std::vector<std::string> tipTexts;
    tips->onPost = [&](const eng::NotificationPayload& p) {
        if (auto* t = dynamic_cast<eng::String*>(p.object())) tipTexts.push_back(t->str());
    };
    // Nothing chosen, then an opened mail: nothing is sent.
    tap(page->takeButton());
    // The mail is marked read in the store and the reply is posted again, so the page works from
    // the changed state. Taking from it must then send nothing.
    store()->getMailListVec()->at(0)->read = 1;
    postMailReply(0xF421);
    page->listItemTouched(nullptr, page->mailList(), entries(page)[0]);
    tap(page->takeButton());

    tap(page->takeAllButton());
    const auto taken = bodies(0x0422, 1);
    // One request in total: the two taps on the take button before it added none.
    ASSERT_EQ(taken.size(), 1u);
    // 0x82 0x2C is 2 * 128 + 44 = 300, the own id. The zero mail id, which here goes with taking
    // everything, has no number bytes of its own.
    EXPECT_EQ(taken[0], (social_test::Bytes{0x40, 0x82, 0x2C}));  // {300, 0}
    ASSERT_TRUE(pollUntil([&] { return !tipTexts.empty(); }));
    EXPECT_EQ(tipTexts, std::vector<std::string>{"领取邮件物品成功！"});
    for (CTaskListItemUI* item : entries(page)) EXPECT_EQ(envelopeOf(item), qzEmailWnd::kOpened);

    page->listItemTouched(nullptr, page->mailList(), entries(page)[1]);
    // Copied before the deletion, because the content panel is expected to keep the drawn mail
    // after the list has become empty.
    const std::vector<std::string> drawn = textsUnder(page->contentPanel());
    tap(page->deleteAllButton());
    ASSERT_EQ(bodies(0x0423, 1).size(), 1u);
    ASSERT_TRUE(pollUntil([&] { return page->mailList()->getListItemCount() == 0; }));
    EXPECT_EQ(textsUnder(page->contentPanel()), drawn);
    // Deleting must not cause another take request, so the count is still one.
    EXPECT_EQ(bodies(0x0422).size(), 1u);
}

TEST_F(SocialPagesTest, TheChosenTabPressedAgainReplaysTheClickAndThePartyTabTakesNoTouch) {
    qzSocialWnd* wnd = show(qzSocialWnd::create());
    // Chooses the mail tab before the sounds are counted, so a click made by this call is not
    // taken for one made by the tap.
    wnd->emailPage();
    const size_t clicks = effects();
    tap(wnd->tab(qzSocialWnd::kMail));
    EXPECT_EQ(effects(), clicks + 1);
    EXPECT_TRUE(wnd->mailPage()->isVisible());
    EXPECT_EQ(wnd->tabBar()->selectedItem(), wnd->tab(qzSocialWnd::kMail));
    // The hidden party tab, where no other tab lies over it.
    tapNode(wnd->tab(qzSocialWnd::kParty), {80, 18});
    advance(16667);
    EXPECT_EQ(effects(), clicks + 1);
    EXPECT_TRUE(wnd->mailPage()->isVisible());
    EXPECT_EQ(wnd->tabBar()->selectedItem(), wnd->tab(qzSocialWnd::kMail));
}

TEST_F(SocialPagesTest, TheCodeBoxTakesTwelveCharactersAndAnAnswerStopsTheTimeOut) {
    GiftLayer* gift = show(GiftLayer::create(-132));
    // Thirteen letters are typed. The first twelve are kept, in capitals, and the "m" is dropped.
    gift->editBox()->typeText("abcdefghijklm");
    EXPECT_EQ(gift->editBox()->getText(), "ABCDEFGHIJKL");
    // Starts the wait for an answer. No server is linked, so the result is posted by hand three
    // seconds later.
    gift->GetGiftCallBack(nullptr);
    advance(3000000);
    // Taken before the success notice is added as the last child. Equal counts at the end mean
    // that the notice has gone and no failure notice has replaced it.
    const size_t before = gift->children().size();
    eng::NotificationCenter::shared().post("get_gift_res", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(textsUnder(gift->children().back()), std::vector<std::string>{"激活成功"});
    EXPECT_FALSE(gift->isScheduled(&GiftLayer::CountDown));
    // Brings the time since the request to 3 + 17 = 20 seconds, so a countdown still running would
    // have had time to act.
    advance(17000000);
    EXPECT_EQ(gift->children().size(), before);  // the notice went; no failure came
}

}  // namespace
