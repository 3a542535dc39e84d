/*
 * Registers the one reset of the logo layer at static initialisation.
 */
#include "logo/logo.h"

#include "support/resets.h"

KELVO_RESETS("logo", ResetLogoState);
