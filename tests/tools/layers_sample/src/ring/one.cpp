#include "ring/one.h"

#include "ring/two.h"
