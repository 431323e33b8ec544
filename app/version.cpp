/*
 * Exposes the build's PUCHIMERAN_VERSION macro, which must expand to a string literal.
 */
#include "app/version.h"

const char kGameVersion[] = PUCHIMERAN_VERSION;
