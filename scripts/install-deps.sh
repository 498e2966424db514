#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are not installed yet.
set -euo pipefail

list="$(dirname "$0")/debian-packages.txt"
missing=()
while read -r package; do
    [[ -z $package || $package == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done <"$list"

if ((${#missing[@]} == 0)); then
    echo "dependencies: all installed"
    exit 0
fi

echo "dependencies: installing ${missing[*]}"
sudo=()
[[ $EUID -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
