#pragma once
// Layout checks for the packet records: the offsets and sizes the server protocol fixes.

#include <cstddef>

#include "Common/field_desc.h"

#define RECORD_SIZE(Record, bytes) static_assert(sizeof(Record) == (bytes), #Record " size")
#define RECORD_AT(Record, member, off) \
    static_assert(offsetof(Record, member) == (off), #Record "." #member " offset")

#include <type_traits>

// One element of an array member as its own wire field, typed from the element.
#define FDA(Record, array, i)                                                                \
    field_desc_s {                                                                           \
        static_cast<uint32_t>(offsetof(Record, array) +                                      \
                              (i) * sizeof(std::remove_extent_t<decltype(Record::array)>)),  \
            field_desc_detail::type_code<std::remove_extent_t<decltype(Record::array)>>(),   \
            static_cast<uint32_t>(sizeof(std::remove_extent_t<decltype(Record::array)>))     \
    }
