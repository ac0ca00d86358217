/*
 * Turns a number into Chinese numerals by walking its decimal digits from the highest place down,
 * holding zeros back until a non-zero digit follows.
 */
#include "GameScene/ActivitySys/ChineseNumerals.h"

namespace {

constexpr const char* kDigits[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kUnits[4] = {"", "十", "百", "千"};

}  // namespace

std::string convertNo2ChinaNo(int number) {
    if (number < 1) return {};
    const std::string digits = std::to_string(number);
    std::string out;
    bool zeros = false;  // zeros since the last digit written
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        const size_t place = digits.size() - 1 - i;
        if (d == 0) {
            zeros = true;
            continue;
        }
        // Only a non-zero digit gets here, so zeros at the end write nothing.
        if (zeros) out += "零";
        zeros = false;
        out += kDigits[d];
        // Guards kUnits, which ends at place 3.
        if (place < 4) out += kUnits[place];
    }
    return out;
}
