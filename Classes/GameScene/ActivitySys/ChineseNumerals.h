#pragma once
// Numbers written as Chinese numerals, for the quiz window's convertNo2ChinaNo (nothing calls it).

#include <string>

// Digits 一 to 九 with the units 十, 百 and 千 of the tens, hundreds and thousands (higher places have
// none); a zero writes no unit, and zeros followed by a non-zero digit write one 零: 7 → 七, 10 → 一十,
// 100 → 一百, 305 → 三百零五, 1010 → 一千零一十. A number below 1 gives the empty text.
std::string convertNo2ChinaNo(int number);
