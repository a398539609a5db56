# The Debian packages each command needs; sourced by the scripts beside it.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev libgl-dev fonts-liberation)
RUN_PACKAGES=("${BUILD_PACKAGES[@]}" libqt6gui6 xauth)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev xvfb xauth)
