#!/bin/sh
# The release signing command end to end: a key, a signature that verifies, and the refusals of
# an altered archive, a truncated signature, another key and an existing key file.
set -u
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "signrelease test: $*"; exit 1; }

key=$("$tool" keygen "$dir/studio.pem") || fail "keygen failed"
[ ${#key} -eq 64 ] || fail "public key \"$key\" is not 64 hex digits"
[ "$(stat -c %a "$dir/studio.pem")" = 600 ] || fail "the private key is readable by others"
[ "$("$tool" pubkey "$dir/studio.pem")" = "$key" ] || fail "pubkey differs from keygen's key"
"$tool" keygen "$dir/studio.pem" 2>/dev/null && fail "keygen overwrote an existing key"

printf 'archive bytes' > "$dir/quil.1.0.1.zip"
"$tool" sign "$dir/studio.pem" "$dir/quil.1.0.1.zip" > /dev/null || fail "sign failed"
[ "$(stat -c %s "$dir/quil.1.0.1.zip.sig")" = 64 ] || fail "the signature is not 64 bytes"
"$tool" verify "$key" "$dir/quil.1.0.1.zip" > /dev/null || fail "a good signature does not verify"

cp "$dir/quil.1.0.1.zip.sig" "$dir/good.sig"
printf 'x' >> "$dir/quil.1.0.1.zip"
"$tool" verify "$key" "$dir/quil.1.0.1.zip" 2>/dev/null && fail "an altered archive verifies"
printf 'archive bytes' > "$dir/quil.1.0.1.zip"
head -c 40 "$dir/good.sig" > "$dir/quil.1.0.1.zip.sig"
"$tool" verify "$key" "$dir/quil.1.0.1.zip" 2>/dev/null && fail "a truncated signature verifies"
other=$("$tool" keygen "$dir/other.pem") || fail "second keygen failed"
cp "$dir/good.sig" "$dir/quil.1.0.1.zip.sig"
"$tool" verify "$other" "$dir/quil.1.0.1.zip" 2>/dev/null && fail "another key verifies"
"$tool" verify "not-a-key" "$dir/quil.1.0.1.zip" 2>/dev/null && fail "a malformed key verifies"
echo "signrelease test: ok"
