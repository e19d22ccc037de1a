#!/usr/bin/env bash
# Installs the build into a scratch prefix, builds a tiny consumer project
# against the installed CMake package and pkg-config file, and converts the
# demo with it and with the installed command.
set -euo pipefail
build_dir=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
cmake -S "$source_dir/tests/install/consumer" -B "$scratch/consumer" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null

PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --exists --print-errors "xmltoztpj = $(
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --modversion ztdatamanager)"

printf '<Slideshow><BackgroundColor R="1"/></Slideshow>' >"$scratch/s.xml"
"$scratch/consumer/consumer" "$scratch/s.xml" "$scratch/consumer.ztpj" >/dev/null
"$prefix/bin/ztpj" show "$scratch/consumer.ztpj" >/dev/null

# The installed command finds its theme and the libraries from its own directory.
cp -r "$source_dir/examples/demo" "$prefix/libexec/xmltoztpj/demo"
"$prefix/bin/xmltoztpj" --quiet "$source_dir/examples/demo/demo.xml" "$scratch/demo.ztpj"
"$prefix/bin/ztpj" check "$scratch/demo.ztpj"
echo "installed package, pkg-config files and commands work"
