#pragma once
// The shapes most replies take: one record decoded onto the stack or into the store and handed
// to the observers, a list refilling a store list, and a list of fresh copies handed over whole.

#include <cstddef>
#include <memory>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/handlers/HandlerSupport.h"

namespace handlers {

// Decodes one record onto the stack and posts its address; the record lives only while the
// post runs.
template <class T, size_t N>
int postStackRecord(buf_s* buf, const field_desc_s (&table)[N], const char* name) {
    T rec{};
    int len = depacket(buf, table, static_cast<int>(N), &rec);
    if (len < 0) return -1;
    postRecord(name, &rec);
    return len;
}

// Decodes one record into rec (left as it was when the packet is incomplete) and, with a name,
// posts its address.
template <class T, size_t N>
int decodeRecord(buf_s* buf, const field_desc_s (&table)[N], T* rec, const char* name = nullptr) {
    int len = depacket(buf, table, static_cast<int>(N), rec);
    if (len < 0) return -1;
    if (name) postRecord(name, rec);
    return len;
}

// Decodes a list and, only when that succeeds, replaces the list's records with fresh copies of
// those that keep() accepts.
template <class T, size_t N, class Keep>
int refillList(buf_s* buf, const field_desc_s (&table)[N], OwnedList<T>* list, Keep keep) {
    std::vector<T> decoded;
    int len = decodeList(buf, table, &decoded);
    if (len < 0) return -1;
    list->clear();
    for (const T& rec : decoded)
        if (keep(rec)) list->push_back(std::make_unique<T>(rec));
    return len;
}

template <class T, size_t N>
int refillList(buf_s* buf, const field_desc_s (&table)[N], OwnedList<T>* list) {
    return refillList(buf, table, list, [](const T&) { return true; });
}

// Posts the decoded list as fresh copies in an OwnedList<T> (empty when the decode fails). An
// observer that keeps records moves them out of the list; whatever is left is freed after the
// post, so nothing leaks when no window is listening. prepare() may reorder the copies first.
template <class T, size_t N, class Prepare>
int postOwnedList(buf_s* buf, const field_desc_s (&table)[N], const char* name, Prepare prepare) {
    std::vector<T> decoded;
    int len = decodeList(buf, table, &decoded);
    OwnedList<T> list;
    for (const T& rec : decoded) list.push_back(std::make_unique<T>(rec));
    prepare(&list);
    postRecord(name, &list);
    return len;
}

template <class T, size_t N>
int postOwnedList(buf_s* buf, const field_desc_s (&table)[N], const char* name) {
    return postOwnedList<T>(buf, table, name, [](OwnedList<T>*) {});
}

}  // namespace handlers
