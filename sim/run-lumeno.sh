#!/usr/bin/env bash
# Inside the sandbox: lays out a fresh simulated appliance in VORMAND_ROOT and runs lumeno on it with
# debug logging on the console, then tells how it ended.
set -euo pipefail

lumeno=${1:?usage: run-lumeno.sh LUMENO [OPTION...]}
shift
: "${VORMAND_ROOT:?run it through the sandbox}"

"$(dirname "$0")/make-root.sh" "$VORMAND_ROOT"
status=0
"$lumeno" --debug "$@" || status=$?
echo "lumeno ended with status $status"
