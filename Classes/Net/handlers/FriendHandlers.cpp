/*
 * Turns friend replies into store data and announces each with the same notification name. The
 * operation reply keeps a single row, while the three list replies share replaceList and differ in
 * the field table, the target list and the filter they pass. The rows reach the store before the
 * post.
 */
#include "Net/handlers/FriendHandlers.h"

#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Net/handlers/HandlerSupport.h"

using handlers::decodeList;
using handlers::postInt;

namespace {

constexpr const char* kFriendNotification = "gmm_cs_update_friend_list";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The list is emptied before the body is looked at: a body that does not decode leaves it empty.
template <class T, size_t N, class Keep>
int replaceList(pkt_head_s* head, buf_s* buf, const field_desc_s (&table)[N], OwnedList<T>* list, Keep keep) {
    list->clear();
    std::vector<T> decoded;
    int len = decodeList(buf, table, &decoded);
    if (len < 0) return -1;
    for (const T& row : decoded)
        if (keep(row)) list->push_back(std::make_unique<T>(row));
    // Since the name is shared, the command id is what lets an observer tell which reply arrived.
    postInt(kFriendNotification, head->cmdid);
    return len;
}

bool hasPlayer(const friend_listsres_s& row) { return row.player_id != 0; }

}  // namespace

int friendOperateHandlerRes(pkt_head_s* head, buf_s* buf) {
    std::vector<friend_operate_res_s> decoded;
    int len = decodeList(buf, kFriendOperateResDesc, &decoded);
    if (len < 0) return -1;
    // Each row overwrites the one before: of three rows the third stays. Without rows the earlier
    // result stays, and the post still goes out.
    for (const auto& row : decoded) store()->m_FriendOperateRes = row;
    postInt(kFriendNotification, head->cmdid);
    return len;
}

int friendHandler(pkt_head_s* head, buf_s* buf) {
    return replaceList(head, buf, kFriendListsResDesc, store()->getFriendList(), hasPlayer);
}

int friendBlackHandler(pkt_head_s* head, buf_s* buf) {
    return replaceList(head, buf, kFriendBlackListsResDesc, store()->getFriendBlackList(), hasPlayer);
}

int friendSearchHandler(pkt_head_s* head, buf_s* buf) {
    return replaceList(head, buf, kFriendLooksResDesc, store()->getSearchFriendList(),
                       [](const friend_looksres_s&) { return true; });
}
