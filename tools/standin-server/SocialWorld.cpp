/*
 * Reads the friend, chat, mail and gift lines of a scenario and answers the matching requests from
 * them. The parse functions fill the scenario's SocialWorld or append timed events to it. At run
 * time WorldModel::social works on its own copy in social_, finds players there by id or name,
 * changes the lists and the mailbox, and returns encoded answers, each with a short text for the
 * log. Changes therefore last from one request to the next, and the order of lookup and removal
 * inside a case matters.
 */
#include "SocialWorld.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Common/buf.h"
#include "Common/packet.h"
#include "Common/records/bag.h"
#include "Common/records/notice.h"
#include "Common/utf8fit.h"
#include "Describe.h"
#include "Scenario.h"
#include "WorldModel.h"

namespace standin_game {

namespace {

// Skips blanks first, so trailing spaces count as the end of the line. It takes no word from the
// stream and may be called again.
bool atEnd(std::istringstream& in) {
    in >> std::ws;
    return in.peek() == std::char_traits<char>::eof();
}

void copyText(char* dst, size_t cap, const std::string& text) { utf8_copy(dst, cap, text.data(), text.size()); }

template <size_t N>
std::string textOf(const char (&field)[N]) {
    // A field filled to its last byte has no terminator, so the length is bounded by the array: a
    // full 32-byte name gives 32 characters.
    return std::string(field, strnlen(field, N));
}

// Reads id and level, then sex and job when withLooks is set or else the state, and takes the rest
// of the line as the name. The player is added only after every part has been read, so a bad line
// leaves the list as it was.
bool parsePlayer(std::istringstream& in, std::vector<SocialPlayer>* list, bool withLooks) {
    SocialPlayer p;
    if (!scenarioWord(in, &p.id) || !scenarioWord(in, &p.level)) return false;
    if (withLooks ? !(scenarioWord(in, &p.sex) && scenarioWord(in, &p.job)) : !scenarioWord(in, &p.state)) return false;
    p.name = scenarioRest(in);
    if (p.name.empty()) return false;
    list->push_back(p);
    return true;
}

}  // namespace

// Builds the mail in a zeroed record and adds it only when the whole line is good. The title and
// the content are one word each, since they are read up to the next blank.
bool parseMail(std::istringstream& in, std::vector<mail_t>* mails) {
    mail_t m{};
    std::string title;
    // Mail id 0 is rejected because request 0x0422 uses 0 to mean every mail.
    if (!scenarioWord(in, &m.mail_id) || m.mail_id == 0 || !(in >> title)) return false;
    copyText(m.title, sizeof m.title, title);
    std::string content;
    // A line with only an id and a title is complete; the content and the amounts stay empty.
    if (in >> content) {
        if (content != "-") copyText(m.content, sizeof m.content, content);
        // The amounts that follow are optional from the right: those left out are 0.
        for (uint32_t* amount : {&m.gold, &m.silver, &m.item1_id, &m.item1_count, &m.item2_id, &m.item2_count}) {
            // For "5 Hello - 100 20" the loop sets gold to 100 and silver to 20 and stops here,
            // with both items left at 0.
            if (atEnd(in)) break;
            if (!scenarioWord(in, amount)) return false;
        }
        // Anything after the sixth amount makes the line invalid.
        if (!atEnd(in)) return false;
    }
    mails->push_back(m);
    return true;
}

namespace {

// Every line starts with the moment the event fires, which scenarioAfter turns into a number. A
// key that is neither rolling nor chat is handled as friend_added, so the caller must pass only
// these three.
bool parseEvent(const std::string& key, std::istringstream& in, Scenario* s) {
    std::string after;
    int when = 0;
    if (!(in >> after) || !scenarioAfter(after, &when)) return false;
    if (key == "rolling") {
        std::vector<rolling_notice_t> list;
        std::string text = scenarioRest(in);
        // Cuts the text at each bar. Without a further bar the piece runs to the end, and start
        // then passes the size and ends the loop. "a||b" gives two notices, as the empty piece is
        // dropped; an empty text gives none and fails.
        for (size_t start = 0; start <= text.size();) {
            const size_t bar = std::min(text.find('|', start), text.size());
            rolling_notice_t n{};
            copyText(n.text, sizeof n.text, text.substr(start, bar - start));
            if (n.text[0]) list.push_back(n);
            start = bar + 1;
        }
        if (list.empty()) return false;
        Event e;
        e.after = when;
        e.cmd = 0xF121;
        // All the notices are encoded into one body, so they go out together in a single packet.
        e.body = encode(list, kRollingNoticeDesc);
        if (e.body.empty()) return false;
        s->events.push_back(std::move(e));
        return true;
    }
    if (key == "chat") {
        message_chat m{};
        if (!scenarioWord(in, &m.channel) || !scenarioWord(in, &m.sender_id)) return false;
        std::string text = scenarioRest(in);
        if (text.empty()) return false;
        copyText(m.text, sizeof m.text, text);
        s->events.push_back(Event::push(when, 0xF110, &m, kMessageChatDesc, field_count(kMessageChatDesc)));
        return true;
    }
    friend_operate_res_s res{};
    std::string name = scenarioRest(in);
    if (name.empty()) return false;
    copyText(res.text, sizeof res.text, name);
    s->events.push_back(Event::push(when, 0xF308, &res, kFriendOperateResDesc, field_count(kFriendOperateResDesc)));
    return true;
}

friend_listsres_s rowOf(const SocialPlayer& p) {
    friend_listsres_s row{};
    row.player_id = p.id;
    row.level = p.level;
    row.state = p.state;
    copyText(row.name, sizeof row.name, p.name);
    return row;
}

std::vector<friend_listsres_s> rowsOf(const std::vector<SocialPlayer>& list) {
    std::vector<friend_listsres_s> rows;
    for (const SocialPlayer& p : list) rows.push_back(rowOf(p));
    return rows;
}

// The pointer leads into the list and holds only until the list is changed.
const SocialPlayer* findIn(const std::vector<SocialPlayer>& list, uint32_t id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const SocialPlayer& p) { return p.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// Removes the first entry with this id and returns false when there is none. The requests below
// ignore that, so removing someone who is not listed is answered like a real removal.
bool removeFrom(std::vector<SocialPlayer>* list, uint32_t id) {
    auto it = std::find_if(list->begin(), list->end(), [&](const SocialPlayer& p) { return p.id == id; });
    if (it == list->end()) return false;
    list->erase(it);
    return true;
}

// Whoever the id names: a friend, a black-listed or a searchable player.
SocialPlayer playerOf(const SocialWorld& world, uint32_t id) {
    for (const auto* list : {&world.friends, &world.blacks, &world.people})
        if (const SocialPlayer* p = findIn(*list, id)) return *p;
    SocialPlayer unknown;
    unknown.id = id;
    unknown.level = 1;
    return unknown;
}

// The four requests that change the friends or the black list share this record and differ only in
// the command and the result code.
Answer operateAnswer(uint16_t cmd, uint32_t result, const std::string& name) {
    friend_operate_res_s res{};
    res.result = result;
    copyText(res.text, sizeof res.text, name);
    return {cmd, encode(std::vector{res}, kFriendOperateResDesc), "result=" + std::to_string(result) + " name=" + name};
}

Answer listAnswer(uint16_t cmd, const std::vector<SocialPlayer>& list) {
    std::string what = std::to_string(list.size()) + " rows";
    for (const SocialPlayer& p : list) what += " " + std::to_string(p.id) + ":" + p.name;
    return {cmd, encode(rowsOf(list), kFriendListsResDesc), what};
}

Answer mailOperation(uint16_t cmd, uint32_t id) {
    mail_operate_res_s res{id, 0};
    return {cmd, encode(std::vector{res}, kMailOperateResDesc), "mail_id=" + std::to_string(id) + " result=0"};
}

Answer mailList(const std::vector<mail_t>& mails) {
    std::string what = std::to_string(mails.size()) + " mails";
    for (const mail_t& m : mails) what += " " + std::to_string(m.mail_id) + (m.read ? "(opened)" : "");
    return {0xF421, encode(mails, kMailDesc), what};
}

}  // namespace

// The last argument of parsePlayer tells the two line shapes apart: friends and black-listed
// players carry a state, searchable players a sex and a job.
bool parseSocialLine(const std::string& key, std::istringstream& in, Scenario* s, bool* ok) {
    SocialWorld& w = s->social;
    if (key == "friend")
        *ok = parsePlayer(in, &w.friends, false);
    else if (key == "black")
        *ok = parsePlayer(in, &w.blacks, false);
    else if (key == "someone")
        *ok = parsePlayer(in, &w.people, true);
    else if (key == "gift") {
        std::string code;
        uint8_t result = 0;
        *ok = (in >> code) && scenarioWord(in, &result) && scenarioRest(in).empty();
        if (*ok) w.gifts[code] = result;
    } else if (key == "chat" || key == "friend_added" || key == "rolling")
        *ok = parseEvent(key, in, s);
    else
        return false;
    return true;
}

// Keep these codes in step with the cases of social: one that is listed only here would get an
// empty list.
bool WorldModel::servesSocial(uint16_t cmd) {
    switch (cmd) {
        case 0x0110:
        case 0x0300:
        case 0x0301:
        case 0x0302:
        case 0x0303:
        case 0x0304:
        case 0x0305:
        case 0x0306:
        case 0x0408:
        case 0x0421:
        case 0x0422:
        case 0x0423: return true;
        default: return false;
    }
}

// Answers from social_, changing it where the request asks for that. Each request record starts
// zeroed, so a field that decode does not fill reads as 0.
std::vector<Answer> WorldModel::social(uint16_t cmd, const uint8_t* packet, size_t length) {
    SocialWorld& world = social_;
    std::vector<Answer> out;
    pair_wire_s pair{};
    switch (cmd) {
        case 0x0110: {
            chat_wire_s chat{};
            decode(packet, length, kChatWireDesc, &chat);
            if (chat.channel == 4) return out;  // a whisper goes to its target only
            message_chat echo{chat.sender_id, chat.target_id, chat.channel, {}};
            // Copies the whole field, so message_chat's text must not be larger than the 256 bytes
            // of chat_wire_s.
            std::memcpy(echo.text, chat.text, sizeof echo.text);
            out.push_back({0xF110, encode(std::vector{echo}, kMessageChatDesc),
                            "channel=" + std::to_string(chat.channel) + " text=" + textOf(chat.text)});
            return out;
        }
        case 0x0302: out.push_back(listAnswer(0xF302, world.friends)); return out;
        case 0x0303: out.push_back(listAnswer(0xF303, world.blacks)); return out;
        // Looks for an exact name among the searchable players only; a friend is found just if a
        // "someone" line names him too. Without a match the row stays zeroed, and its found field
        // of 0 is the reply.
        case 0x0305: {
            name_wire_s req{};
            decode(packet, length, kNameWireDesc, &req);
            friend_looksres_s row{};
            const std::string name = textOf(req.text);
            for (const SocialPlayer& p : world.people) {
                if (p.name != name) continue;
                row = {1, p.id, {}, p.level, 0, p.sex, p.job, 0};
                copyText(row.name, sizeof row.name, p.name);
                break;
            }
            out.push_back({0xF305, encode(std::vector{row}, kFriendLooksResDesc),
                            "found=" + std::to_string(row.found) + " id=" + std::to_string(row.player_id)});
            return out;
        }
        // The friends are checked before the black list, and the player is added only if he is on
        // neither. A black-listed id gets 300004 and stays where it is.
        case 0x0300: {
            decode(packet, length, kPairWireDesc, &pair);
            const SocialPlayer p = playerOf(world, pair.other);
            uint32_t result = 300003;
            if (findIn(world.friends, pair.other))
                result = 300001;
            else if (findIn(world.blacks, pair.other))
                result = 300004;
            else
                world.friends.push_back(p);
            out.push_back(operateAnswer(0xF300, result, p.name));
            return out;
        }
        case 0x0301: {
            decode(packet, length, kPairWireDesc, &pair);
            const SocialPlayer p = playerOf(world, pair.other);
            removeFrom(&world.friends, pair.other);
            out.push_back(operateAnswer(0xF301, 301003, p.name));
            return out;
        }
        case 0x0304: {
            decode(packet, length, kPairWireDesc, &pair);
            // Must come before removeFrom: a friend's row is gone after that, and with it the name
            // for the answer and for the black list.
            const SocialPlayer p = playerOf(world, pair.other);
            uint32_t result = 304001;
            if (!findIn(world.blacks, pair.other)) {
                result = 304003;
                removeFrom(&world.friends, pair.other);
                world.blacks.push_back(p);
            }
            out.push_back(operateAnswer(0xF304, result, p.name));
            return out;
        }
        case 0x0306: {
            decode(packet, length, kPairWireDesc, &pair);
            const SocialPlayer p = playerOf(world, pair.other);
            removeFrom(&world.blacks, pair.other);
            out.push_back(operateAnswer(0xF306, 306003, p.name));
            return out;
        }
        case 0x0421: {
            out.push_back(mailList(world.mails));
            mail_unread_res_s count{world.unread};
            // The count is sent as stored. Until a mail is opened it may differ from the number of
            // unread mails in the list.
            out.push_back(
                {0xF424, encode(std::vector{count}, kMailUnreadResDesc), "unread=" + std::to_string(world.unread)});
            return out;
        }
        case 0x0422: {
            decode(packet, length, kPairWireDesc, &pair);
            for (mail_t& m : world.mails)
                if (pair.other == 0 || m.mail_id == pair.other) m.read = 1;
            // Recounted from the mails, so the scenario's own number no longer applies: with three
            // unread mails and a stored 5, opening one gives 2.
            world.unread = static_cast<uint32_t>(
                std::count_if(world.mails.begin(), world.mails.end(), [](const mail_t& m) { return m.read == 0; }));
            out.push_back(mailOperation(0xF422, pair.other));
            return out;
        }
        case 0x0423:
            world.mails.clear();
            // Reset with the list, or the next 0x0421 would report unread mails in an empty
            // mailbox.
            world.unread = 0;
            out.push_back(mailOperation(0xF423, 0));
            return out;
        case 0x0408: {
            name_wire_s req{};
            decode(packet, length, kNameWireDesc, &req);
            // The code is only looked up and not used up, so sending it again gets the same
            // result.
            auto it = world.gifts.find(textOf(req.text));
            gift_res_s res{static_cast<uint8_t>(it == world.gifts.end() ? 2 : it->second)};
            out.push_back({0xF408, encode(std::vector{res}, kGiftResDesc), "result=" + std::to_string(res.result)});
            return out;
        }
        default:
            return out;
    }
}

// Works on the packet alone and leaves the world untouched. The codes are grouped by the record
// they share, and a packet that does not decode yields an empty text.
std::string describeSocialRequest(uint16_t cmd, const uint8_t* packet, size_t length) {
    pair_wire_s pair{};
    name_wire_s name{};
    switch (cmd) {
        case 0x0110: {
            chat_wire_s chat{};
            if (!decode(packet, length, kChatWireDesc, &chat)) break;
            return "sender_id=" + std::to_string(chat.sender_id) + " target_id=" + std::to_string(chat.target_id) +
                   " channel=" + std::to_string(chat.channel) + " text=" + textOf(chat.text);
        }
        case 0x0302:
        case 0x0303: {
            role_wire_s r{};
            if (!decode(packet, length, kRoleWireDesc, &r)) break;
            return "role_id=" + std::to_string(r.role_id);
        }
        case 0x0300:
        case 0x0301:
        case 0x0304:
        case 0x0306:
        case 0x0421:
        case 0x0422:
        case 0x0423:
            if (!decode(packet, length, kPairWireDesc, &pair)) break;
            return "role_id=" + std::to_string(pair.role_id) + " other=" + std::to_string(pair.other);
        case 0x0305:
        case 0x0408:
            if (!decode(packet, length, kNameWireDesc, &name)) break;
            return "role_id=" + std::to_string(name.role_id) + " text=" + textOf(name.text);
        default:
            break;
    }
    return {};
}

}  // namespace standin_game
