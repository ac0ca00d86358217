#pragma once
// One entry of a field-descriptor table: where a field sits in its record, how it travels on the
// wire, and how many bytes it owns (so a decoded text never writes past its array).
//
// Tables are built from the members themselves:
//   static const field_desc_s kEnhanceReqDesc[] = { FD(enhance_req_s, goods_id), ... };
// FD deduces the type code from the member's type; FDT names it where a table needs another code.
// A text pointer (code 9) carries the size of the buffer it points at: FDP(Record, member, bytes).
// Through FD its bound is the pointer's own size.

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct field_desc_s {
    uint32_t offset;  // byte offset of the field within the record
    uint32_t type;    // wire type code 0-9
    uint32_t size;    // bytes the field occupies in the record (code 9: of the buffer it points at)
};

namespace field_desc_detail {

template <class M>
constexpr uint32_t type_code() {
    using T = std::remove_cv_t<M>;
    if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>,
                      "only character arrays travel as text");
        return 8;
    } else if constexpr (std::is_pointer_v<T>) {
        return 9;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        constexpr bool is_signed = std::is_signed_v<T>;
        switch (sizeof(T)) {
            case 1: return is_signed ? 0 : 1;
            case 2: return is_signed ? 2 : 3;
            case 4: return is_signed ? 4 : 5;
            default: return is_signed ? 6 : 7;
        }
    } else {
        static_assert(std::is_integral_v<T>, "unsupported field type");
        return 10;
    }
}

}  // namespace field_desc_detail

#define FD(Record, member)                                                                  \
    field_desc_s {                                                                          \
        static_cast<uint32_t>(offsetof(Record, member)),                                    \
            field_desc_detail::type_code<decltype(Record::member)>(),                       \
            static_cast<uint32_t>(sizeof(Record::member))                                   \
    }

#define FDT(Record, member, code)                                                           \
    field_desc_s {                                                                          \
        static_cast<uint32_t>(offsetof(Record, member)), static_cast<uint32_t>(code),       \
            static_cast<uint32_t>(sizeof(Record::member))                                   \
    }

#define FDP(Record, member, bytes)                                                           \
    field_desc_s {                                                                          \
        static_cast<uint32_t>(offsetof(Record, member)), 9u, static_cast<uint32_t>(bytes)  \
    }

template <std::size_t N>
constexpr int field_count(const field_desc_s (&)[N]) {
    return static_cast<int>(N);
}
