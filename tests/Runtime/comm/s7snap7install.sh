#!/bin/sh
# Installs the snap7 S7 server (npm package node-snap7, built natively) into
# <build dir>/node-snap7, where tst_s7snap7 looks for it.
# Usage: s7snap7install.sh <build dir>
set -e
build="${1:?build dir}"
mkdir -p "$build/node-snap7"
npm install --no-audit --no-fund --prefix "$build/node-snap7" node-snap7@1.0.9
