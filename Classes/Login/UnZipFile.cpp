#include "Login/UnZipFile.h"
