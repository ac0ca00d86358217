#include "Parts.h"

namespace sample_art {

void writeFonts(Art&) {}

}  // namespace sample_art
