#!/usr/bin/env bash
# Runs a command on a display of its own with openbox (see xvfb-wm.sh,
# which this calls):
#
#   tests/support/xvfb-openbox.sh [-s WIDTHxHEIGHTxDEPTH] command [args...]
exec "$(dirname "$0")/xvfb-wm.sh" -w openbox "$@"
