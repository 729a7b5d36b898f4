#!/usr/bin/env bash
# Builds a copy of the tree that an unprivileged user owns and runs the core
# tests there as that user. Root may write wherever the permission bits say
# no, so a test that only passes as root fails here.
# Usage, as root: tools/test_as_user.sh [USER]
#   USER  default quillmere-test, created (a system user without a home) when absent
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
user=${1:-quillmere-test}

if [ "$(id -u)" -ne 0 ]; then
    echo "tools/test_as_user.sh: run it as root, it drops to user $user; as a normal user, bash tools/test.sh already runs every test unprivileged" >&2
    exit 1
fi
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
fi
uid=$(id -u "$user")
gid=$(id -g "$user")
if [ "$uid" -eq 0 ]; then
    echo "tools/test_as_user.sh: user $user is root; name an unprivileged user" >&2
    exit 1
fi

work=$(mktemp -d -t quillmere-as-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src" "$work/tmp"
tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/src" -xf -
chown -R "$uid:$gid" "$work"

# Nothing of root's environment but how many jobs to run at once.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
as_user() {
    (cd "$work/src" && setpriv --reuid="$uid" --regid="$gid" --init-groups --reset-env \
        env HOME="$work" TMPDIR="$work/tmp" "$@")
}
echo "== The core tests as user $user (uid $uid)"
as_user cmake --preset default -DQUILLMERE_BUILD_UI=OFF >/dev/null
as_user cmake --build --preset default -j "$jobs"
# The core's test programs; its shell-script checks run once, with the rest.
as_user ctest --preset default -L core -LE script -j "$jobs"
