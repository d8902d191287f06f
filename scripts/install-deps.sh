#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the panel need.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

# What the programs in programs.txt come from, and what they do not show: headers, libraries and data.
packages=(
  $(awk '!/^#/ && NF { print $2 }' "$root/scripts/programs.txt" | sort -u)
  juce-modules-source libudev-dev libpipewire-0.3-dev libsystemd-dev libumockdev-dev
  libgtest-dev libgmock-dev
  # the X client of the JUCE event tests
  libx11-dev
  # fuzzing's runtime
  libclang-rt-14-dev
  # JUCE draws text only with these
  fonts-dejavu-core fontconfig-config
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
