#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev pkgconf
          clang libclang-rt-14-dev valgrind time libcli11-dev libginac-dev
          libtomlplusplus-dev libsqlite3-dev sqlite3 libopenmpi-dev openmpi-bin libpcg-cpp-dev libeigen3-dev
          python3-numpy pybind11-dev python3-dev python3-sklearn python3-sympy python3-pandas
          python3-pytest python3-matplotlib python3-deap
          python3-pip python3-setuptools python3-wheel)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
