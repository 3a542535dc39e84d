// The scenery checker as the asset tool uses it (the checker itself lives with the scenery
// format, as the room editor uses it too).
#pragma once

#include "scenery/scenery_check.h"

namespace assets {
using ::CheckScenery;
using ::CleanSceneryLine;
using ::FindSceneryProblems;
using ::ProblemKind;
using ::SceneryProblem;
}  // namespace assets
