#!/bin/sh
# Runs a test program where its temporary files go somewhere a machine may have them:
#   fresh   in a /tmp of its own that starts empty, as in a new container: no /tmp/.X11-unix,
#           nothing that an earlier run made (a private mount namespace, so root or a user
#           namespace is needed)
#   spaced  under a TMPDIR whose name holds a space
#   long    under a TMPDIR of 92 characters, too long for a socket's path below it
# and fails when the program leaves anything behind in that folder, but the runtime folder that
# Qt makes there when XDG_RUNTIME_DIR is not set.
# usage: withTmp.sh fresh|spaced|long PROGRAM [ARGUMENT...]
set -eu
mode=$1
shift

case $mode in
fresh)
  if [ -z "${KESTROW_FRESH_TMP:-}" ]; then
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root=--map-root-user
    exec env KESTROW_FRESH_TMP=1 unshare --mount --propagation private $as_root sh "$0" fresh "$@"
  fi
  mount -t tmpfs -o mode=1777 kestrow-fresh-tmp /tmp
  # As on a machine where nobody logged in.
  unset TMPDIR XDG_RUNTIME_DIR KESTROW_FRESH_TMP
  tmp=/tmp
  ;;
spaced | long)
  base=$(mktemp -d /tmp/kw-tmpdir-XXXXXX)
  trap 'rm -rf "$base"' EXIT
  if [ "$mode" = spaced ]; then
    tmp="$base/kestrow tests"
  else
    tmp=$base/
    while [ ${#tmp} -lt 92 ]; do tmp=${tmp}l; done
  fi
  mkdir "$tmp"
  export TMPDIR="$tmp"
  ;;
*)
  echo "withTmp.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac

status=0
"$@" || status=$?
left=$(ls -A "$tmp" | grep -vx "runtime-$(id -un)" || true)
if [ -n "$left" ]; then
  echo "withTmp.sh: $* left behind in $tmp:" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
