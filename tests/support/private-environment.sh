#!/usr/bin/env bash
# Runs a command that needs no display in the suite's private environment
# (environment.sh), then removes it. The command's exit status is passed on.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/environment.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
private_environment "$dir"
"$@"
