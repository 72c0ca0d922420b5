# Sourced by the benchmark scripts: settings that point the app's backend and signalling links at a port where
# nothing listens on this machine, so that development peers left running (scripts/run.sh) do not change what
# is measured. Every link then fails at once, as on a phone without a connection.
#
# The backend's address setting is scrambled as the app reads it: base64 without its padding, reversed, then
# the padding.
offline_port=9
offline_scramble() {
  printf %s "$1" | base64 -w0 | python3 -c '
import sys
b = sys.stdin.read().strip()
s = b.rstrip("=")
print(s[::-1] + b[len(s):])'
}
offline=(--set "signallingPort=$offline_port"
  --set "backendSite=$(offline_scramble "127.0.0.1:$offline_port/")"
  --set "endpointFirst=$(offline_scramble "http://127.0.0.1:$offline_port/app/v")"
  --set "imageResizeProxy=http://127.0.0.1:$offline_port/gadgets/proxy"
  --set "imageUploadUrl=http://127.0.0.1:$offline_port/app/uploadImage.php")
