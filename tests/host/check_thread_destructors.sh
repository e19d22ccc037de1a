#!/usr/bin/env bash
# The libraries hold no thread_local object with a destructor: glibc
# registers such a destructor at a thread's first use of the object, and
# ends the host process when that registration finds no memory.
set -euo pipefail
status=0
for library in "$@"; do
  if nm -D --undefined-only "$library" | grep -q -E ' __cxa_thread_atexit(_impl)?(@|$)'; then
    echo "$library registers destructors of thread_local objects (__cxa_thread_atexit)" >&2
    status=1
  fi
done
[ $status = 0 ] && echo "no thread_local destructors in $*"
exit $status
