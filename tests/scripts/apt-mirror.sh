#!/bin/sh
# Prints the Debian mirror apt on this machine uses, read from its sources
# (deb822 .sources files and one-line .list files), leaving out the
# security archive; fails when there is none. The test images are built
# from it, so that no registry's host is written into the project.
set -eu
mirror=$(
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p';
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
          sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p'; } |
        tr ' ' '\n' | grep -v -- '-security' | grep '/debian/\?$' | head -n 1) || true
[ -n "$mirror" ] || { echo "apt-mirror.sh: no Debian mirror in apt's sources" >&2; exit 1; }
echo "$mirror"
