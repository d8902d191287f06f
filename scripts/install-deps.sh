#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the panel need.
set -euo pipefail

packages=(
  # building
  cmake g++ make pkg-config ccache patch juce-modules-source
  libudev-dev libpipewire-0.3-dev libsystemd-dev
  libgtest-dev libgmock-dev
  # JUCE draws text only with these
  fonts-dejavu-core fontconfig-config
  # a virtual display, clicks and screenshots for running without a desktop and for the tests
  xvfb xdotool x11-utils imagemagick python3
  # a PipeWire desktop for the audio tests: the daemons, a session bus for wireplumber, the clients
  # the tests drive it with, and the desktop's volume control the benchmark compares with
  pipewire pipewire-bin wireplumber pipewire-pulse dbus-daemon pulseaudio-utils pavucontrol
  # the Linux backend's tests: udev faked by umockdev, logind mocked on a private bus
  umockdev libumockdev-dev gir1.2-umockdev-1.0 python3-gi python3-dbusmock
  # a real window manager for the end-to-end tests of decorations, size hints and window placement
  openbox
  # GNOME's Wayland session for the end-to-end tests (mutter headless with Xwayland), and a desktop at
  # 2x (served over XSETTINGS) and at 1.5x (a per-monitor scale in dconf)
  mutter xwayland xsettingsd dconf-cli
  # fuzzing (libFuzzer) and the reliability scenarios' second user
  clang-14 libclang-rt-14-dev util-linux
  # the stacks of a test that hangs
  gdb
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
