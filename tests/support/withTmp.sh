#!/bin/sh
# Runs a test program where its temporary files go somewhere a machine may have them:
#   fresh   in a /tmp of its own that starts empty, as in a new container: no /tmp/.X11-unix,
#           nothing that an earlier run made (a private mount namespace, so root or a user
#           namespace is needed); the program, this script, the source and the build stay
#           reachable at their own paths when they lie under /tmp
#   spaced  under a TMPDIR whose name holds a space
#   long    under a TMPDIR of 92 characters, too long for a socket's path below it
# and fails when the program leaves anything behind in that folder, but the runtime folder that
# Qt makes there when XDG_RUNTIME_DIR is not set.
# usage: withTmp.sh fresh|spaced|long PROGRAM [ARGUMENT...]
# Exits 77 (a skip) where no private /tmp can be made.
set -eu
mode=$1
shift
# Lists below are a path a line; no path here holds a newline, nor is a pattern.
nl='
'
IFS=$nl
set -f

# The folders under /tmp that the run needs, none inside another: the program's, this script's,
# the source and the build, each as it lies after its links.
folders_under_tmp() {
  found=""
  for path in "$(dirname "$0")" "$(dirname "$1")" "${KESTROW_SOURCE:-}" "${KESTROW_BUILD:-}"; do
    [ -n "$path" ] && path=$(realpath -e -- "$path" 2>/dev/null) || continue
    case $path in /tmp/*) found=$found$path$nl ;; esac
  done
  # Sorted, a folder comes before the folders inside it.
  outer=""
  for path in $(printf '%s' "$found" | LC_ALL=C sort -u); do
    for o in $outer; do
      case $path in "$o"/*) continue 2 ;; esac
    done
    outer=$outer$path$nl
  done
  printf '%s' "$outer"
}

# Whether a private /tmp can be made here: the namespace (with the options given) and the tmpfs
# over /tmp in it. When not, prints why.
private_tmp_refused() {
  ! why=$(unshare "$@" --mount --propagation private mount -t tmpfs kestrow-probe /tmp 2>&1) || return 1
  printf '%s\n' "${why:-unshare failed}" | tail -n 1
}

case $mode in
fresh)
  if [ -z "${KESTROW_FRESH_TMP:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      # A chroot whose root is no mount point, or a container without CAP_SYS_ADMIN.
      if why=$(private_tmp_refused); then
        echo "withTmp.sh: skipped: root cannot make a private /tmp here ($why), as in a chroot or in a container without CAP_SYS_ADMIN" >&2
        exit 77
      fi
      exec env KESTROW_FRESH_TMP=root unshare --mount --propagation private sh "$0" fresh "$@"
    fi
    # A user makes the mount as root of a user namespace of its own, then goes on under its
    # own ids in one more (a print server that runs as root would look for users to run its
    # filters as, and find none). Where the machine allows no user namespace, say so and skip.
    if why=$(private_tmp_refused --map-root-user); then
      echo "withTmp.sh: skipped: this machine lets no user make a private /tmp ($why); run as root to check it" >&2
      exit 77
    fi
    exec env KESTROW_FRESH_TMP="$(id -u):$(id -g)" unshare --map-root-user --mount --propagation private \
      sh "$0" fresh "$@"
  fi
  # What the run needs under /tmp is held open across the new mount and bound back at its path
  # (by the descriptor, not by a name the mount hides).
  kept=$(folders_under_tmp "$@")
  fd=3
  for path in $kept; do
    eval "exec $fd<\"\$path\""
    fd=$((fd + 1))
  done
  mount -t tmpfs -o mode=1777 kestrow-fresh-tmp /tmp
  fd=3
  for path in $kept; do
    mkdir -p -- "$path"
    mount --no-canonicalize --rbind "/proc/self/fd/$fd" "$path"
    eval "exec $fd<&-"
    fd=$((fd + 1))
  done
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

# Not left behind: Qt's runtime folder, and in a fresh /tmp the folders that hold what was bound
# back.
expected="runtime-$(id -un)"
if [ "$tmp" = /tmp ]; then
  for path in $(folders_under_tmp "$@"); do
    path=${path#/tmp/}
    expected=$expected$nl${path%%/*}
  done
fi
status=0
"$@" || status=$?
left=$(ls -A "$tmp" | grep -vxF -e "$expected" || true)
if [ -n "$left" ]; then
  echo "withTmp.sh: $(printf '%s ' "$@")left behind in $tmp:" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
