#!/usr/bin/env bash
# The commands' man pages, rendered as man shows them: groff warns of
# nothing; every option that a command's --help or a subcommand's --help
# lists is in the page; each exit status is an item of its own (its code and
# then its meaning); the lines of --version after the first stand under
# VERSION. Usage: check_man_pages.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "$page: $*" >&2
  failures=$((failures + 1))
}

# The options of a help text: the dashed words at the start of its option lines.
options_of() {
  grep -E '^ +-' | grep -oE '(^|[ ,])--?[A-Za-z0-9][-A-Za-z0-9]*' | sed -E 's/^[ ,]//' | sort -u
}

for program in "$@"; do
  name=$(basename "$program")
  page=$man_dir/$name.1
  if ! MANWIDTH=80 man --warnings -l "$page" >"$scratch/page" 2>"$scratch/warnings"; then
    fail "man cannot render it"
  fi
  [[ ! -s $scratch/warnings ]] || fail "groff warns: $(cat "$scratch/warnings")"
  # man marks hyphens as it renders them; compare plain text.
  sed -i 's/\xe2\x80\x90/-/g' "$scratch/page"

  # Each help text beside the part of the page that must hold it: the
  # command's, all but the subcommands' sections; a subcommand's, its section.
  helps=("$("$program" --help)")
  sections=("$(awk -v own="${name^^} " '/^[A-Z]/ { inside = index($0, own) != 1 } inside' "$scratch/page")")
  subcommands=$(awk '/^Commands:/ { listing = 1; next }
                     listing && /^[^ ]/ { listing = 0 }
                     listing && /^  [a-z]/ { print $1 }' <<<"${helps[0]}")
  for subcommand in $subcommands; do
    heading="${name^^} ${subcommand^^}"
    grep -q "^$heading\$" "$scratch/page" || fail "no section for $name $subcommand"
    helps+=("$("$program" "$subcommand" --help)")
    sections+=("$(awk -v heading="$heading" '/^[A-Z]/ { inside = $0 == heading; next } inside' "$scratch/page")")
  done

  for i in "${!helps[@]}"; do
    help=${helps[i]}
    section=${sections[i]}
    where=$(head -n 1 <<<"$help")
    for option in $(options_of <<<"$help"); do
      grep -qE -- "(^|[ ,])$option([ ,=[]|\$)" <<<"$section" || fail "lacks $option of \"$where\""
    done
    # Exit status rows: "  CODE  MEANING" below a line that starts "Exit
    # status", up to the first line that is not indented.
    while read -r code meaning; do
      grep -qE "^ +$code {2,}${meaning%% *}" <<<"$section" ||
        fail "exit status $code of \"$where\" is not an item of its own"
    done < <(awk '/^Exit status/ { rows = 1; next }
                  rows && !/^ / { rows = 0 }
                  rows && /^  [0-9]/' <<<"$help")
  done

  version_rest=$("$program" --version | tail -n +2)
  if [[ -n $version_rest ]]; then
    under_version=$(awk '/^[A-Z]/ { section = $0; next } section == "VERSION"' "$scratch/page")
    grep -qF -- "$version_rest" <<<"$under_version" || fail "--version's \"$version_rest\" is not under VERSION"
  fi
done
((failures == 0)) || exit 1
echo "the man pages render cleanly and list every option and exit status of --help"
