#include "line/base.h"
#include "ring/one.h"
