#!/bin/sh
# Runs a test inside a private session bus with an unlocked keyring.
exec dbus-run-session -- sh -c '
  printf "orvo-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"' sh "$@"
