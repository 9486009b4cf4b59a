#!/usr/bin/env bash
# ./run --web [--no-serve] [--port N] [--host H]: builds the web version into build-web/ and
# serves it (127.0.0.1 and a free port unless told otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1 port=0 host=127.0.0.1
while [[ $# -gt 0 ]]; do
    case "$1" in
    --no-serve) serve="" ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --port=*) port=${1#--port=} ;;
    --host) host=${2:?--host needs an address}; shift ;;
    --host=*) host=${1#--host=} ;;
    *)
        echo "./run --web: unknown argument $1 (--no-serve, --port N, --host H)" >&2
        exit 2
        ;;
    esac
    shift
done
scripts/install-deps.sh web
scripts/web-build.sh build-web build
size=$(du -cb build-web/quenbrook.{html,js,wasm,data} | tail -1 | cut -f1)
echo "Built build-web/ ($((size / 1024)) KB: page, script, wasm and packed assets)"
[[ -z "$serve" ]] && exit 0
exec python3 scripts/web-serve.py build-web --host "$host" --port "$port"
