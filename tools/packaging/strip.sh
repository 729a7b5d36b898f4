#!/bin/sh
# The strip of the package's binaries: as Debian's dh_strip does it, without
# the compiler's notes that no one needs at run time.
exec strip --remove-section=.comment --remove-section=.note "$@"
