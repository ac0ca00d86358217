#include "Login/Progress.h"

bool Progress::init() { return eng::Layer::init(); }
