/*
 * Registers the single reset of the program layer at static initialisation.
 */
#include "program/program.h"

#include "support/resets.h"

KELVO_RESETS("program", ResetProgramState);
