// One include, named on the command line, compiled as a file of the game's is (the seam tests
// in tests/CMakeLists.txt): each must fail to compile.
#include PUCHIMERAN_PROBE
