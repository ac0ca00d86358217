/*
 * Keeps chat messages, notices, loading tips and the mailbox in the shared GlobalDataMgr and
 * notifies observers of most changes. The mail commands enter through handlerMailList, which picks
 * a helper by command id; read and delete answers share mailOperation, which gets the change to
 * make as a function pointer. Mail id 0 in such an answer means the whole box.
 */
#include "Net/handlers/ChatMailHandlers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Net/handlers/HandlerSupport.h"

using handlers::decodeList;
using handlers::decodeRecord;
using handlers::postInt;
using handlers::postRecord;
using handlers::refillList;

namespace {

constexpr uint16_t kMailListCmd = 0xF421;
constexpr uint16_t kMailReadCmd = 0xF422;
constexpr uint16_t kMailDeleteCmd = 0xF423;
constexpr uint16_t kMailUnreadCmd = 0xF424;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

int mailList(pkt_head_s* head, buf_s* buf) {
    // The filter tests for a nonzero id because markRead and removeMail take 0 as the whole box,
    // so no single mail could be addressed by it.
    int len = refillList(buf, kMailDesc, store()->getMailListVec(), [](const mail_t& m) { return m.mail_id != 0; });
    if (len < 0) return -1;
    postInt("gmm_cs_update_email_list_data", head->cmdid);
    return len;
}

// A nonzero id marks the first match and stops; with mails 4, 5 and 6, id 5 changes only the
// second, while id 0 marks all three.
void markRead(uint32_t mail_id) {
    for (auto& mail : *store()->getMailListVec()) {
        if (mail_id != 0 && mail->mail_id != mail_id) continue;
        mail->read = 1;
        if (mail_id != 0) return;
    }
}

void removeMail(uint32_t mail_id) {
    OwnedList<mail_t>* box = store()->getMailListVec();
    if (mail_id == 0) {
        box->clear();
        return;
    }
    auto it = std::find_if(box->begin(), box->end(), [&](const auto& m) { return m->mail_id == mail_id; });
    // An id not in the box changes nothing; a found mail is freed by the erase, so pointers to it
    // end here.
    if (it != box->end()) box->erase(it);
}

// A read or delete answer: the last element is kept and, when it reports success, applied.
int mailOperation(pkt_head_s* head, buf_s* buf, void (*apply)(uint32_t mail_id)) {
    std::vector<mail_operate_res_s> list;
    int len = decodeList(buf, kMailOperateResDesc, &list);
    if (len < 0) return -1;
    // An empty answer names no mail: the kept result of an earlier answer must not be applied again.
    if (list.empty()) return len;
    // A reference into the store, so a refused answer is kept too, although it is neither applied
    // nor posted.
    mail_operate_res_s& kept = store()->m_MailOperateRes;
    kept = list.back();
    if (kept.result != 0) return len;
    // Applied before the post, so observers rebuild from the changed box.
    apply(kept.mail_id);
    postInt("gmm_cs_update_email_list_data", head->cmdid);
    return len;
}

int unreadCount(buf_s* buf) {
    std::vector<mail_unread_res_s> list;
    int len = decodeList(buf, kMailUnreadResDesc, &list);
    if (len < 0) return -1;
    // The last count wins; an empty list leaves the old count, and nothing is posted.
    for (const auto& res : list) store()->m_nUnReadEmailCount = static_cast<int32_t>(res.count);
    return len;
}

}  // namespace

int handlerChatMessage(buf_s* buf) {
    std::vector<message_chat> list;
    int len = decodeList(buf, kMessageChatDesc, &list);
    if (len < 0) return -1;
    OwnedList<message_chat>* kept = store()->getMessageChat();
    // The last message is posted even when it is not kept; then it lives only for the posts.
    std::unique_ptr<message_chat> unkept;
    message_chat* last = nullptr;
    // Moving the unique_ptr does not move the message, so last stays valid whichever owner takes
    // it. For channels 0, 3, 0 the middle message is stored, and the final one is held by unkept
    // until the handler returns.
    for (const auto& msg : list) {
        auto copy = std::make_unique<message_chat>(msg);
        last = copy.get();
        if (copy->channel != 0) {
            kept->push_back(std::move(copy));
            unkept.reset();
        } else {
            unkept = std::move(copy);
        }
    }
    // An empty list leaves last null, so observers of both names must accept a null record.
    postRecord("chatMessageRcvUILayer", last);
    postRecord("chatMessageRcv", last);
    return len;
}

int handlerNoticeSysRes(buf_s* buf) {
    int len = refillList(buf, kNoticeDesc, store()->getNoticeSysVec());
    postInt("notice_sys_res", 0);
    return len;
}

int handlerRollingNoticeRes(buf_s* buf) { return refillList(buf, kRollingNoticeDesc, store()->getRollingNoticeVec()); }

int handlerWarmPromptNoticeRes(buf_s* buf) {
    // The tips are kept by value; the move replaces the whole vector, so an empty reply empties
    // it.
    std::vector<rolling_notice_t> list;
    int len = decodeList(buf, kRollingNoticeDesc, &list);
    if (len < 0) return -1;
    *store()->getWarmPromptNoticeVec() = std::move(list);
    return len;
}

int handlerGiftRes(buf_s* buf) {
    gift_res_s res{};
    int len = decodeRecord(buf, kGiftResDesc, &res);
    if (len < 0) return -1;
    // Success and refusal are both posted; the observer tells them apart by the result.
    postInt("get_gift_res", res.result);
    return len;
}

int handlerMailList(pkt_head_s* head, buf_s* buf) {
    switch (head->cmdid) {
        case kMailListCmd: return mailList(head, buf);
        case kMailReadCmd: return mailOperation(head, buf, markRead);
        case kMailDeleteCmd: return mailOperation(head, buf, removeMail);
        case kMailUnreadCmd: return unreadCount(buf);
        default: return handlers::removePacket(buf);  // not ours to read, but it has to leave the buffer
    }
}
