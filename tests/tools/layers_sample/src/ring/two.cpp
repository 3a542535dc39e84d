#include "ring/two.h"

#include "line/base.h"
#include "ring/one.h"
