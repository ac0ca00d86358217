#pragma once
// Fixture of the chat, friend and social windows: the world fixture with the windows' pictures
// registered by size, a window shown in the running scene, taps on nodes, typed text through the
// headless keyboard, the chat history filled by hand, and the requests the stand-in game server
// received (their bodies as bytes).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/records/social.h"
#include "engine/events/TextInput.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"
#include "support/WorldFixture.h"

namespace social_test {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kOwnId = 300;  // varint 82 2C

// The windows' pictures, sized apart.
inline void registerSocialPictures() {
    auto& cache = eng::TextureCache::shared();
    struct Picture {
        const char* name;
        int w, h;
    };
    for (const Picture& p : std::initializer_list<Picture>{
             {"ui/public/ui_public_window_bg.png", 726, 470},
             {"ui/public/ui_btn_close.png", 40, 40},
             {"scene/chatsys/s_chatsys_chatMessageBg.png", 660, 300},
             {"ui/public/ui_label_btn_n.png", 90, 36},
             {"ui/public/ui_label_btn_t.png", 90, 36},
             {"scene/chatsys/s_chatsys_inputBg.png", 460, 40},
             {"scene/chatsys/s_chatsys_whisperObjectNameBg.png", 110, 30},
             {"scene/chatsys/s_chatsys_chatSysBtn.png", 80, 36},
             {"scene/chatsys/s_chatsys_channelBg.png", 100, 125},
             {"scene/chatsys/s_chatsys_infoBg.png", 200, 260},
             {"scene/chatsys/s_chatsys_interactBtn.png", 120, 34},
             {"scene/chatsys/s_chatsys_world.png", 30, 18},
             {"scene/chatsys/s_chatsys_gang.png", 30, 18},
             {"scene/chatsys/s_chatsys_private.png", 30, 18},
             {"scene/chatsys/s_chatsys_team.png", 30, 18},
         })
        cache.registerPictureSize(p.name, p.w, p.h);
}

// The game-copy team window's pictures.
inline void registerGameCopyPictures() {
    auto& cache = eng::TextureCache::shared();
    cache.registerPictureSize("scene/gamecopysys/s_gamecopy_group_bg.png", 630, 360);
    cache.registerPictureSize("scene/gamecopysys/s_gc_member_info_bg.png", 180, 220);
    for (const char* p : {"scene/gamecopysys/s_gc_member_bg.png", "scene/gamecopysys/s_gc_group_title.png",
                          "scene/gamecopysys/s_gc_fight_word.png", "scene/gamecopysys/s_gc_member_btn.png",
                          "scene/gamecopysys/s_gc_hsnan_role.png", "scene/gamecopysys/s_gc_rynan_role.png",
                          "scene/gamecopysys/s_gc_hsnv_role.png", "scene/gamecopysys/s_gc_rynv_role.png"})
        cache.registerPictureSize(p, 100, 100);
}

// The first node of a class below a root, depth first.
template <class T>
T* findUnder(const eng::Node* root) {
    for (eng::Node* c : root->children()) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
        if (T* t = findUnder<T>(c)) return t;
    }
    return nullptr;
}

class SocialTest : public world_test::WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        me()->role_id = kOwnId;
        registerSocialPictures();
    }

    // The window in the running scene, entered.
    template <class W>
    W* show(W* window) {
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        director().runningScene()->addChild(window, 15);
        advance(16667);
        return window;
    }
    // A tap on the middle of a node.
    static void tap(const eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const eng::Size s = n->contentSize();
        tapNode(n, {s.width / 2, s.height / 2});
        advance(16667);
    }
    static void type(std::string_view text) { eng::TextInputDispatcher::shared().fakeKeyboard()->type(text); }

    // A message appended to the chat history, as the chat handler keeps it.
    static message_chat* addHistory(uint32_t channel, uint32_t sender, const std::string& text) {
        auto m = std::make_unique<message_chat>();
        m->channel = channel;
        m->sender_id = sender;
        std::snprintf(m->text, sizeof m->text, "%s", text.c_str());
        message_chat* kept = m.get();
        store()->getMessageChat()->push_back(std::move(m));
        return kept;
    }
    static void postChat(message_chat* record) {
        eng::NotificationCenter::shared().post("chatMessageRcv", eng::NotificationPayload::ofPointer(record));
    }

    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s && s->texture() ? s->texture()->key() : std::string();
    }
    static std::string textOf(const eng::Node* n) {
        auto* l = dynamic_cast<const eng::TextLabel*>(n);
        return l ? l->getString() : std::string();
    }
    // Every text label under a node, depth first in child order.
    static void labelsUnder(const eng::Node* n, std::vector<const eng::TextLabel*>* out) {
        for (const eng::Node* c : n->children()) {
            if (auto* l = dynamic_cast<const eng::TextLabel*>(c)) out->push_back(l);
            labelsUnder(c, out);
        }
    }
    static std::vector<std::string> textsUnder(const eng::Node* n) {
        std::vector<const eng::TextLabel*> labels;
        labelsUnder(n, &labels);
        std::vector<std::string> out;
        for (const auto* l : labels) out.push_back(l->getString());
        return out;
    }
    // The first menu item under a node whose label (somewhere under it) shows the text.
    static eng::MenuItem* itemWithText(const eng::Node* n, const std::string& text) {
        for (const eng::Node* c : n->children()) {
            if (auto* item = dynamic_cast<const eng::MenuItem*>(c)) {
                for (const std::string& t : textsUnder(item))
                    if (t == text) return const_cast<eng::MenuItem*>(item);
                if (auto* l = dynamic_cast<const eng::MenuItemLabel*>(item); l && textOf(l->label()) == text)
                    return const_cast<eng::MenuItem*>(item);
            }
            if (eng::MenuItem* found = itemWithText(c, text)) return found;
        }
        return nullptr;
    }

    // Bodies of the requests of one command the server received, waiting for at least `count`.
    std::vector<Bytes> bodies(uint16_t cmd, size_t count = 0) const {
        std::vector<Bytes> out;
        for (const auto& r : requestsOf(cmd, count)) out.push_back(bodyOf(r));
        return out;
    }
    // Polls the connection as the frame loop does, for about ms milliseconds.
    static void pollFor(int ms) {
        for (int i = 0; i < ms / 2 && ConnectionHandler::exists(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ConnectionHandler::sharedConnectionHandler()->updateData(0);
        }
    }
    // The command ids of every request received, in order.
    std::vector<uint16_t> commands() const {
        std::vector<uint16_t> out;
        for (const auto& r : game->requests()) out.push_back(r.cmd);
        return out;
    }
};

// The friend and social windows' pictures as well, and the default scenario's social world.
class FriendSocialTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        registerFriendPictures();
    }

public:
    static void registerFriendPictures() {
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"common/bg.png"}) cache.registerPictureSize(p, 700, 420);
        for (const char* p : {"common/btn_title_normal.png", "common/btn_title_hot.png", "scene/friend_sys/friend.png",
                              "scene/friend_sys/black_list.png", "scene/friend_sys/search_friend.png",
                              "common/btn_close.png", "common/btn_close_pressed.png", "ui/public/ui_btn_red2.png",
                              "ui/public/ui_btn_blue2.png", "common/btn.png", "common/btn_pressed.png",
                              "ui/public/ui_btn_shortBlue2.png", "ui/EmailSys/ui_email_get_gift.png"})
            cache.registerPictureSize(p, 100, 40);
        cache.registerPictureSize("scene/friend_sys/menu_bg.png", 181, 276);
        cache.registerPictureSize("scene/friend_sys/menu_item_hot.png", 160, 40);
        cache.registerPictureSize("scene/friend_sys/friend_search_bg.png", 400, 300);
        cache.registerPictureSize("ui/EmailSys/ui_email_input_bg.png", 560, 60);
        cache.registerPictureSize("ui/EmailSys/email_list_item_bk.png", 270, 50);
        cache.registerPictureSize("ui/EmailSys/email_list_item_selected.png", 270, 50);
        cache.registerPictureSize("ui/EmailSys/email_right_bk.png", 360, 360);
        cache.registerPictureSize("ui/EmailSys/email_open.png", 30, 20);
        cache.registerPictureSize("ui/EmailSys/email_close.png", 30, 20);
        cache.registerPictureSize("ui/public/ui_bg_warningBg.png", 200, 40);
        cache.registerPictureSize("scene/friend_sys/list_item_bk.png", 640, 56);
    }

protected:
    // The default scenario's friends, black list, mailbox and gift code.
    void linkDefault() {
        standin_game::Scenario scenario;
        ASSERT_TRUE(standin_game::loadScenario(GAME_SOURCE_DIR "/tools/standin-server/default.scenario", &scenario,
                                               nullptr));
        linkServer(std::move(scenario));
    }
    static friend_listsres_s row(uint32_t id, const char* name, uint8_t state = 0) {
        friend_listsres_s r{};
        r.player_id = id;
        r.level = 20;
        r.state = state;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        return r;
    }
};

}  // namespace social_test
