# The backend's libraries on the desktop (Linux, Windows): SDL2, SDL2_ttf, SDL2_mixer,
# SDL2_image and libepoxy through pkg-config, glm's CMake package. Sets
# PUCHIMERAN_BACKEND_LIBRARIES.
find_package(glm REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
set(PUCHIMERAN_BACKEND_LIBRARIES glm::glm PkgConfig::SDL2 PkgConfig::SDL2_TTF
    PkgConfig::SDL2_MIXER PkgConfig::SDL2_IMAGE PkgConfig::EPOXY)
