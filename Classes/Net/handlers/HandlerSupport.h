#pragma once
// What the reply handlers share: decoding a packet's record or list of records, removing a packet
// unread, posting their notifications, and the shapes most replies take (one record decoded onto
// the stack or into the store and handed to the observers, a list refilling a store list, and a
// list of fresh copies handed over whole).

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/field_desc.h"
#include "Common/packet.h"

namespace handlers {

// Decodes the body of the packet at the front of buf as records of rec_size bytes back to back
// into out (one rec_size slot each) and removes the packet. Its length, or -1 (nothing removed,
// out untouched) when the packet is not complete or memory runs out.
int decodeRecords(buf_s* buf, const field_desc_s* table, int n, uint32_t rec_size,
                  std::vector<uint8_t>* out);

template <class T, size_t N>
    requires std::is_trivially_copyable_v<T>
int decodeList(buf_s* buf, const field_desc_s (&table)[N], std::vector<T>* out) {
    std::vector<uint8_t> bytes;
    int len = decodeRecords(buf, table, static_cast<int>(N), sizeof(T), &bytes);
    if (len < 0) return -1;
    out->resize(bytes.size() / sizeof(T));
    if (!out->empty()) std::memcpy(static_cast<void*>(out->data()), bytes.data(), out->size() * sizeof(T));
    return len;
}

// Removes the packet at the front without reading its body; its length, or -1 when incomplete.
int removePacket(buf_s* buf);

// Post through the message handler, synchronously: every observer has run on return.
void postInt(const char* name, int value);
// The record lives at least while the post runs; an observer that keeps it copies it. Null posts
// no record.
void postRecord(const char* name, void* record);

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

// Decodes one record into rec (left as it was when the packet is incomplete) and posts value:
// the observers read the record where it is kept.
template <class T, size_t N>
int decodeAndNotify(buf_s* buf, const field_desc_s (&table)[N], T* rec, const char* name, int value = 0) {
    int len = depacket(buf, table, static_cast<int>(N), rec);
    if (len < 0) return -1;
    postInt(name, value);
    return len;
}

// Appends fresh copies of the decoded records to list.
template <class T>
void appendCopies(const std::vector<T>& decoded, OwnedList<T>* list) {
    for (const T& rec : decoded) list->push_back(std::make_unique<T>(rec));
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
    appendCopies(decoded, &list);
    prepare(&list);
    postRecord(name, &list);
    return len;
}

template <class T, size_t N>
int postOwnedList(buf_s* buf, const field_desc_s (&table)[N], const char* name) {
    return postOwnedList<T>(buf, table, name, [](OwnedList<T>*) {});
}

}  // namespace handlers
