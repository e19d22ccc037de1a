#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from BUILD_DIR,
# installed with dpkg, its commands, man pages, pkg-config files and
# examples used from /usr, then purged, leaving no file of it behind.
#   bash tests/package/deb_test.sh BUILD_DIR
# It changes the system, so it runs only as root, only where no package of
# that name is installed and none of its files exists, and it purges the
# package whatever happens: otherwise it says why it did not run.
set -euo pipefail
build_dir=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/../..")
package=xmltoztpj
not_run() {
  echo "the Debian package is not tested: $*"
  exit 0
}
[[ $EUID == 0 ]] || not_run "dpkg installs as root only"
command -v dpkg >/dev/null && command -v cpack >/dev/null || not_run "dpkg or cpack is missing"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
  not_run "a $package package is installed here already"
fi

scratch=$(mktemp -d)
installed=no
cleanup() {
  if [[ $installed == yes ]]; then dpkg --purge "$package" >/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

(cd "$build_dir" && cpack -G DEB -B "$scratch/packages" >/dev/null 2>&1) ||
  { echo "cpack could not make the package" >&2; exit 1; }
deb=$(find "$scratch/packages" -maxdepth 1 -name "${package}_*.deb")
[[ -n $deb ]] || { echo "cpack made no .deb" >&2; exit 1; }
# Paths as dpkg -L lists them: every file, link and folder of the package.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/*$' >"$scratch/paths"
while read -r path; do
  if [[ ! -d $path && ( -e $path || -L $path ) ]]; then
    not_run "$path is there already, and the package would replace it"
  fi
done <"$scratch/paths"

installed=yes
dpkg -i "$deb" >/dev/null

# The commands and the man pages from /usr, as any user finds them.
[[ $(/usr/bin/xmltoztpj --version) == "$("$build_dir/bin/xmltoztpj" --version)" ]]
[[ $(/usr/bin/ztpj --version) == "$("$build_dir/bin/ztpj" --version)" ]]
for command in xmltoztpj ztpj; do
  [[ $(man -w "$command") == /usr/share/man/man1/"$command".1* ]] ||
    { echo "man $command finds $(man -w "$command"), not the package's page" >&2; exit 1; }
  man -P cat "$command" 2>/dev/null | grep -q '^NAME' || { echo "man $command shows no page" >&2; exit 1; }
done
doc=/usr/share/doc/$package
/usr/bin/xmltoztpj --quiet "$doc/examples/demo/demo.xml" "$scratch/demo.ztpj" 2>/dev/null
/usr/bin/ztpj check "$scratch/demo.ztpj" >/dev/null

# The installed embedding example builds with the system's pkg-config and runs.
cp -r "$doc/examples/embedding" "$scratch/embedding"
env -u PKG_CONFIG_PATH make -s -C "$scratch/embedding" >/dev/null
# A photo scene whose image goes to the default template, which the project
# names beside the host; ztpj check finds every file.
: >"$scratch/a.png"
printf '<Slideshow><MainTrack><PhotoScene><image name="Z:%s"/></PhotoScene></MainTrack></Slideshow>' \
  "${scratch//\//\\}\\a.png" >"$scratch/s.xml"
"$scratch/embedding/c_host" "$scratch/s.xml" "$scratch/c.ztpj" >/dev/null
/usr/bin/ztpj check "$scratch/c.ztpj" >/dev/null
grep -q 'Themes\\\\default.swf' "$scratch/c.ztpj"

dpkg --purge "$package" >/dev/null
installed=no
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
  echo "dpkg still has $package installed" >&2
  exit 1
fi
left=0
while read -r path; do
  if [[ ! -d $path && ( -e $path || -L $path ) ]] ||
    [[ -d $path && $path == *"$package"* ]]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$scratch/paths"
! ldconfig -p | grep -q -e libxmltoztpj -e libztdatamanager || { echo "the loader's cache still names the libraries" >&2; left=1; }
((left == 0)) || exit 1
echo "the Debian package installs, works from /usr and is purged without a trace"
