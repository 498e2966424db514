#!/usr/bin/env bash
# A phone on the appliance's set-up access point, below an appliance root:
#   wifi-client.sh ROOT join    a client joins the access point, once it is up (waiting up to 60 s, as a
#                               phone keeps looking for the network)
#   wifi-client.sh ROOT leave   it leaves
#   wifi-client.sh ROOT show    prints whether one has joined
# The run's Wi-Fi script keeps ROOT/sim/wifi-ap from the access point's start to its stop, and answers
# "ap_has_device" with "true" while a client has joined (the file ROOT/sim/wifi-client); the access point's
# stop lets the client go.
set -euo pipefail

root=${1:?usage: wifi-client.sh ROOT join|leave|show}
client=$root/sim/wifi-client
case ${2:?usage: wifi-client.sh ROOT join|leave|show} in
join)
    for ((tenths = 0; tenths < 600; ++tenths)); do
        [[ -e $root/sim/wifi-ap ]] && break
        sleep 0.1
    done
    if [[ ! -e $root/sim/wifi-ap ]]; then
        echo "wifi-client.sh: no access point came up within 60 s" >&2
        exit 1
    fi
    : >"$client"
    ;;
leave) rm -f "$client" ;;
show) ;;
*)
    echo "wifi-client.sh: join, leave or show" >&2
    exit 2
    ;;
esac
if [[ -e $client ]]; then echo "wifi client: joined"; else echo "wifi client: none"; fi
