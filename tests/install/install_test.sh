#!/usr/bin/env bash
# Installs the build into a scratch prefix and moves the install elsewhere,
# then builds the embedding example's hosts against it twice, through the
# CMake package and through pkg-config (make), each with the installed theme
# beside it, and converts with them and with the installed command; checks
# the installed documentation, examples and, when the build made them, the
# man pages.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR [man]
set -euo pipefail
build_dir=$1
source_dir=$2
man_pages=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Installed in one place, used in another: nothing may depend on the prefix
# given at install time.
cmake --install "$build_dir" --prefix "$scratch/staged" >/dev/null
mv "$scratch/staged" "$scratch/prefix"
prefix=$scratch/prefix
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name xmltoztpj.pc)")
doc=$prefix/share/doc/xmltoztpj

pkg-config --exists --print-errors "xmltoztpj = $(pkg-config --modversion ztdatamanager)"

# A photo scene whose image goes to the default template, so the project
# names the theme's files beside the program that converts.
mkdir "$scratch/media"
image=$scratch/media/a.png
: >"$image"
printf '<Slideshow><MainTrack><PhotoScene><image name="Z:%s"/></PhotoScene></MainTrack></Slideshow>' \
  "${image//\//\\}" >"$scratch/s.xml"

# Converts with a consumer program and checks that every file the project
# names exists, the default theme's among them.
convert_with() {
  rm -f "$scratch/consumer.ztpj"
  "$1" "$scratch/s.xml" "$scratch/consumer.ztpj" >/dev/null
  "$prefix/bin/ztpj" check "$scratch/consumer.ztpj" >/dev/null
  grep -q 'Themes\\\\default.swf' "$scratch/consumer.ztpj"
}

# The embedding example, as its users build it: with CMake and with make, in
# copies of its folder, each host (C++ and C) converting with the theme
# beside it.
cp -r "$source_dir/examples/embedding" "$scratch/cmake-example"
cmake -S "$scratch/cmake-example" -B "$scratch/cmake-example/build" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-example/build" >/dev/null
convert_with "$scratch/cmake-example/build/host"
convert_with "$scratch/cmake-example/build/c_host"

cp -r "$source_dir/examples/embedding" "$scratch/make-example"
make -s -C "$scratch/make-example" >/dev/null
convert_with "$scratch/make-example/host"
convert_with "$scratch/make-example/c_host"
nm "$scratch/make-example/c_host.o" | grep -q ' U xmltoztpj_convert$'

# The installed command finds its theme, its libraries and the examples
# from its own directory.
"$prefix/bin/xmltoztpj" --quiet "$doc/examples/demo/demo.xml" "$scratch/demo.ztpj"
"$prefix/bin/ztpj" check "$scratch/demo.ztpj"
for file in README.md docs/script-format.md docs/ztpj-format.md docs/embedding.md docs/editors.md \
    editors/vscode/package.json editors/vscode/extension.js \
    docs/demo-timeline.svg schemas/script.xsd schemas/ztpj.schema.json examples/faulty/faulty.xml \
    examples/embedding/CMakeLists.txt examples/embedding/Makefile; do
  test -f "$doc/$file" || { echo "not installed: $doc/$file" >&2; exit 1; }
done

# The installed language server, through its link, takes the demo's paths
# from its own directory too: the demo's diagnostics name no missing file.
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
demo_text=$(jq -Rs . <"$doc/examples/demo/demo.xml")
answers=$({
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///demo.xml","languageId":"xml","version":1,"text":'"$demo_text"'}}}'
  sleep 1  # for the check to be published before the input ends
  frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} | "$prefix/bin/xmltoztpj-lsp" --pause 0)
grep -q '"method":"textDocument/publishDiagnostics"' <<<"$answers" &&
  grep -q '"code":"default-template"' <<<"$answers" && ! grep -q 'missing-file' <<<"$answers" ||
  { echo "the installed xmltoztpj-lsp does not check the demo below its directory: $answers" >&2; exit 1; }

if [[ $man_pages == man ]]; then
  for command in xmltoztpj xmltoztpj-lsp ztpj; do
    MANPATH=$prefix/share/man man -P cat "$command" 2>/dev/null | grep -q "^NAME" ||
      { echo "man $command: no page in $prefix/share/man" >&2; exit 1; }
  done
  MANPATH=$prefix/share/man man -P cat xmltoztpj 2>/dev/null | grep -q -- "--check"
  echo "man pages installed"
fi
echo "installed package, pkg-config files, documentation and commands work"
