#pragma once
// Ratios a benchmark file declares between its cases, printed after the run as final lines such as
// "decode / memcpy = 120x", so that a reader sees where a figure stands without arithmetic.
//
//   const bench::Ratio kDecode("decode / memcpy", "BM_DecodeRecord", "BM_MemcpyRecord");
//   const bench::Ratio kFrame("frame / 16.7 ms", "BM_Frame", 16.667e-3);
//
// With `showSubject`, the line also gives the subject's time per iteration and, when its run counts
// them (a counter named "instructions"), its instructions per iteration.

#include <optional>
#include <string>

namespace bench {

struct Ratio {
    // Subject's real time per iteration over the reference's, both run in the same process.
    Ratio(std::string label, std::string subject, std::string reference, std::optional<double> atMost = {},
          bool showSubject = false);
    // Over a fixed reference time in seconds.
    Ratio(std::string label, std::string subject, double referenceSeconds, std::optional<double> atMost = {},
          bool showSubject = false);
};

}  // namespace bench
