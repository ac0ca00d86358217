// The painting routines built again in the AVX2 encoding of the same SSE2 operations, taken where the
// processor has it (Raster.cpp asks): the same pixels, fewer moves between registers, and the hottest
// loops (glyphs over what is there, stretched pictures) eight pixels a register where they have forms
// for it. Only the routines take the encoding; what the library and the headers before them define (the
// formulas among them) is built as everywhere.
#include "engine/render/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/render/PixelFormulas.h"

#if defined(ENG_RASTER_AVX_COPY)
#include <emmintrin.h>
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

// The routines take registers of eight pixels where they have forms for them.
#define ENG_RASTER_WIDE 1
#include "engine/render/PaintLoops.h"

namespace eng::raster::detail {

void paintAvx(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom& room) {
    paint(target, spans, count, p, room);
}

}  // namespace eng::raster::detail

#pragma GCC pop_options
#endif
