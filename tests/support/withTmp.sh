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
# Exits 77 (a skip) where no private /tmp can be made.
set -eu
mode=$1
shift

case $mode in
fresh)
  if [ -z "${KESTROW_FRESH_TMP:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      exec env KESTROW_FRESH_TMP=root unshare --mount --propagation private sh "$0" fresh "$@"
    fi
    # A user makes the mount as root of a user namespace of its own, then goes on under its
    # own ids in one more (a print server that runs as root would look for users to run its
    # filters as, and find none). Where the machine allows no user namespace, say so and skip.
    if ! unshare --map-root-user --mount true 2>/dev/null; then
      echo "withTmp.sh: this machine lets no user make a private /tmp (no user namespaces); run as root to check it" >&2
      exit 77
    fi
    exec env KESTROW_FRESH_TMP="$(id -u):$(id -g)" unshare --map-root-user --mount --propagation private \
      sh "$0" fresh "$@"
  fi
  mount -t tmpfs -o mode=1777 kestrow-fresh-tmp /tmp
  # As on a machine where nobody logged in: nothing points into the /tmp that is now hidden.
  ids=$KESTROW_FRESH_TMP
  unset TMPDIR XDG_RUNTIME_DIR PULSE_RUNTIME_PATH KESTROW_FRESH_TMP
  tmp=/tmp
  if [ "$ids" != root ]; then
    exec unshare --user --map-user="${ids%:*}" --map-group="${ids#*:}" sh "$0" fresh-mounted "$@"
  fi
  ;;
fresh-mounted)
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
