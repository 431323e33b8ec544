# The set-up scripts: deb-src entries made from the apt sources the machine has, and added to
# them only when apt accepts them (on a private apt configuration; needs root); the library
# builder stops before building when a Debian source does not come through apt-get source whole,
# refuses a cache folder others can write into, keeps a second user away from the sources it
# configures, and takes libepoxy's upstream tarball alone for 1.5.10-1 only (a local repository
# of stand-in sources and a local HTTP mirror; no network).
add_test(NAME setup.deb_src_entries
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/test_deb_src_entries.sh)
add_test(NAME setup.install_deps COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/test_install_deps.sh)
add_test(NAME setup.debian_libs_refuses
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/test_debian_libs.sh)
# The release command on a stand-in project: a dirty tree, a missing tool, a failed build and a
# file no build names refused with dist/ as it was; a good tree gives the files and their
# checksums; --leave-out leaves a build out and dist/ says so.
add_test(NAME setup.release COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/test_release.sh)
# tools/play.sh through sudo installs as root and builds and starts the game as the user.
add_test(NAME setup.play_sudo COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup/test_play_sudo.sh)
# A release file compared with a copy changed in one member: the member is named.
add_test(NAME setup.compare_artifacts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release/test_compare_artifacts.sh)
# The house style: the C and C++ files as .clang-format lays them out, the shell scripts clean
# under shellcheck.
add_test(NAME house.format COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-format.sh)
set_tests_properties(house.format PROPERTIES LABELS unit TIMEOUT 300)
set_tests_properties(setup.deb_src_entries setup.install_deps setup.debian_libs_refuses
                     setup.release setup.play_sudo setup.compare_artifacts PROPERTIES
                     LABELS unit TIMEOUT 300 SKIP_RETURN_CODE 77)
