#!/usr/bin/env bash
# On a machine the set-up script has already set up, a second run must install nothing: it
# calls neither apt-get nor sudo (a normal user would get a password prompt on every start).
# Each package it lists must therefore be one that dpkg reports installed, never a virtual one.
set -euo pipefail
source_dir=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/called"\nexit 1\n' "$tool" "$stubs" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done
if ! PATH="$stubs:$PATH" bash "$source_dir/scripts/setup.sh"; then
  echo "setup.sh failed on a machine it had already set up" >&2
  failed=1
fi
if [ -e "$stubs/called" ]; then
  echo "setup.sh called, on a machine it had already set up:" >&2
  cat "$stubs/called" >&2
  failed=1
fi
exit "${failed:-0}"
