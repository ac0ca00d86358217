/*
 * Creates the award page from a size, ignoring the second argument.
 */
#include "GameScene/SchoolPartySys/qzCSchoolPartyAward.h"

qzCSchoolPartyAward* qzCSchoolPartyAward::create(eng::Size size, int) {
    return eng::initAndAutorelease(new qzCSchoolPartyAward, &qzCSchoolPartyAward::initWithSize, size);
}
