#!/bin/sh
# Runs a Windows program under wine without wine's own diagnostics on standard error.
WINEDEBUG=-all exec wine "$@"
