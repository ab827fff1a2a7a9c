#!/bin/sh
# Stands in for qemu-x86_64 where it is not installed, so that the tests that
# need it fail and say why.
echo "qemu-x86_64 is missing: scripts/setup --tests installs qemu-user" >&2
exit 1
