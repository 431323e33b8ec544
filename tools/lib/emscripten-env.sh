# shellcheck shell=bash
# The environment Debian's emscripten needs, for every script that runs it. Source it.
# emscripten's JavaScript tools load acorn and the other Node.js modules Debian installs there.
export NODE_PATH=/usr/share/nodejs
# The Python that runs emcc and its helpers.
export EMSDK_PYTHON=/usr/bin/python3
