#pragma once
// What the reply handlers share: decoding a packet's list of records, removing a packet unread,
// and posting their notifications.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Common/buf.h"
#include "Common/field_desc.h"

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

// Decodes the packet at the front into record, removes it and posts the record under name. Its
// length, or -1 (nothing posted; record untouched) when the packet is not complete.
int decodeAndPost(buf_s* buf, const field_desc_s* table, int n, void* record, const char* name);

template <class T, size_t N>
int decodeAndPost(buf_s* buf, const field_desc_s (&table)[N], T* record, const char* name) {
    return decodeAndPost(buf, table, static_cast<int>(N), record, name);
}

}  // namespace handlers
