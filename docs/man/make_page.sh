#!/usr/bin/env bash
# Makes a command's man page with help2man from its --help and --version:
#   make_page.sh HELP2MAN PROGRAM INCLUDE OUTPUT
# INCLUDE is the page's own text (help2man's include file). The first line
# of --version names the version; its other lines make a VERSION section.
# Each subcommand that --help lists under "Commands:" gets a section of its
# own, made from its --help: its synopsis, description, options and exit
# statuses.
set -euo pipefail
help2man=$1
program=$2
include=$3
output=$4
name=$(basename "$program")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

version_text=$("$program" --version)
version_line=${version_text%%$'\n'*}
version=${version_line#"$name "}

# The subcommands: the lines of the "Commands:" block that start with a name.
subcommands=$("$program" --help | awk '
  /^Commands:/ { listing = 1; next }
  listing && /^[^ ]/ { listing = 0 }
  listing && /^  [a-z]/ { print $1 }')

cp "$include" "$scratch/include"
for subcommand in $subcommands; do
  printf '[%s %s]\n' "${name^^}" "${subcommand^^}" >>"$scratch/include"
  "$help2man" --no-info --version-string="$version" --help-option="$subcommand --help" "$program" |
    awk '
      /^\.SH SYNOPSIS/ { body = 1; next }
      !body { next }
      /^\.SH DESCRIPTION/ { print ".PP"; next }
      /^\.SH OPTIONS/ { print ".SS \"Options:\""; next }
      { print }' >>"$scratch/include"
done
if [[ $version_text == *$'\n'* ]]; then
  printf '[VERSION]\n%s\n' "${version_text#*$'\n'}" >>"$scratch/include"
fi

"$help2man" --no-info --version-string="$version" --include="$scratch/include" \
  --output="$output" "$program"
