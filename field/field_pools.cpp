/*
 * Creates the pools behind three globals; blocks take their burst pieces through g_debris, so this
 * must run before they update.
 */
#include "field/field_pools.h"

#include <memory>

#include "field/armed_blocks.h"
#include "field/blocks.h"
#include "field/debris.h"

void BuildFieldPools(ModelHandle blockModel) {
  g_blocks = std::make_shared<s_ブロック>(blockModel);
  g_blocks->Reset();
  g_debris = std::make_shared<s_砕けたブロック>(blockModel);
  g_debris->Reset();
  g_armedBlocks = std::make_shared<s_武装ブロック>(blockModel);
  g_armedBlocks->Reset();
}
