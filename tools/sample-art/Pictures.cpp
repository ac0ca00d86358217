#include "Parts.h"

namespace sample_art {

void writePictures(Art&) {}

}  // namespace sample_art
