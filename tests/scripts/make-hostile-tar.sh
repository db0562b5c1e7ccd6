#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# make-hostile-tar.sh OUT.tar LINK_TARGET
# Writes a tar archive whose members try to leave the folder they are
# unpacked into: "../escape", "/abs", "ok/../../esc2", a link "lnk" to
# LINK_TARGET followed by a file "lnk/through". It also holds a plain
# "vmlinuz" and "ok/fine", so that an install of it finds a kernel.
set -eu
out=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"
echo escaped >a
echo escaped >abs
echo kernel >vmlinuz
ln -s "$2" lnk
mkdir d
echo escaped >d/through
echo escaped >e2
echo fine >fine
tar -cPf "$out" --owner=0 --group=0 --mtime=@0 \
    --transform='s,^a$,../escape,;s,^abs$,/abs,;s,^d/through$,lnk/through,;s,^e2$,ok/../../esc2,;s,^fine$,ok/fine,' \
    a abs vmlinuz lnk d/through e2 fine
