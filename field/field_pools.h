// Start-up of the field: the three pools built from the block model and cleared.
#pragma once

#include "platform/kit_types.h"

// Builds g_blocks, g_debris and g_armedBlocks from `blockModel`, in that order, resetting each
// right after it is built. Every field instance of the run is duplicated here.
void BuildFieldPools(ModelHandle blockModel);
