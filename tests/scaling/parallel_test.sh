#!/usr/bin/env bash
# Many scripts converted with GNU parallel, as docs/scaling.md shows it on
# local jobs: every project written; the one script that fails reported by
# its exit status in the job log and by its message, its project not
# written; and, once mended, converted alone by --resume-failed.
#   parallel_test.sh XMLTOZTPJ
# Skipped (77) where GNU parallel is missing.
set -euo pipefail
xmltoztpj=$1
command -v parallel >/dev/null || { echo "GNU parallel is missing (Debian package parallel)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir scripts projects

count=300
broken=scripts/show-117.xml
for i in $(seq 1 "$count"); do
  printf '<Slideshow><BackgroundColor R="%d" G="%d"/></Slideshow>\n' $((i % 256)) $((i / 256)) \
    >"scripts/show-$i.xml"
done
printf '<Slideshow><MainTrack>\n<VideoScene FileName="a.avi">\n</MainTrack></Slideshow>\n' >"$broken"

convert() {
  parallel --will-cite --jobs 4 --joblog jobs.log "$@" \
    "$xmltoztpj" {} projects/{/.}.ztpj ::: scripts/*.xml
}

status=0
convert 2>errors.txt || status=$?
[[ $status == 1 ]] || { echo "parallel exited $status, not 1 (one job failed)" >&2; exit 1; }
# The job log: a header, then a line a job, its exit status in the 7th column.
failed=$(awk -F '\t' 'NR > 1 && $7 != 0 { print $7, $NF }' jobs.log)
[[ $failed == "1 $xmltoztpj $broken projects/show-117.ztpj" ]] ||
  { printf 'failed jobs:\n%s\n' "$failed" >&2; exit 1; }
[[ $(($(wc -l <jobs.log) - 1)) == "$count" ]]
grep -q "^$broken:[0-9]*:[0-9]*: error: " errors.txt ||
  { echo "no message names $broken:" >&2; cat errors.txt >&2; exit 1; }
[[ ! -e projects/show-117.ztpj ]] || { echo "the failed script has a project" >&2; exit 1; }
for i in $(seq 1 "$count"); do
  [[ $i == 117 ]] && continue
  grep -q "\"red\": $((i % 256))," "projects/show-$i.ztpj" ||
    { echo "projects/show-$i.ztpj is not the project of scripts/show-$i.xml" >&2; exit 1; }
done

printf '<Slideshow><BackgroundColor R="117"/></Slideshow>\n' >"$broken"
convert --resume-failed 2>resumed.txt
[[ $(($(wc -l <jobs.log) - 1)) == $((count + 1)) ]] ||
  { echo "--resume-failed ran more than the failed job" >&2; exit 1; }
[[ $(cat resumed.txt) == "xmltoztpj: wrote projects/show-117.ztpj: "* ]]
grep -q '"red": 117,' projects/show-117.ztpj
echo "GNU parallel converts $count scripts, tells the one that failed, and resumes it alone"
