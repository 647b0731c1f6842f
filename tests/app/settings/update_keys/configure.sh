#!/usr/bin/env bash
# A build configured with update keys made here, as a release is: two throwaway Ed25519 keys (as
# while one replaces the other) pass the configuration's check, and a feed signed with either
# verifies with the keys built in; a changed feed, or one signed with a key not built in, does not.
# Keys that are not the base64 form of 32 bytes stop the configuration.
#   configure.sh <work folder>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$1
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# key <name>: a new private key in <name>.pem; prints its public key in base64.
key() {
    openssl genpkey -algorithm ed25519 -out "$1.pem" 2>/dev/null || fail "openssl made no key"
    openssl pkey -in "$1.pem" -pubout -outform DER | tail -c 32 | base64
}
sign() { openssl pkeyutl -sign -rawin -inkey "$1.pem" -in "$2" -out "$3" || fail "openssl did not sign"; }
old=$(key old) new=$(key new) stranger=$(key stranger)
[[ ${#new} == 44 ]] || fail "a public key of ${#new} characters: $new"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
configure() { cmake -S "$here" -B build "${generator[@]}" -DMORVEL_UPDATE_PUBLIC_KEYS="$1" >configure.log 2>&1; }
configure "$old;$new" || { cat configure.log; fail "the keys $old;$new were refused"; }
cmake --build build >build.log 2>&1 || { cat build.log; fail "the small build failed"; }

printf '{"serial": 1, "items": []}\n' >feed.json
for signer in old new; do
    sign "$signer" feed.json feed.json.sig
    build/verify_feed feed.json feed.json.sig || fail "a feed signed with the $signer key built in does not verify ($?)"
done
printf '{"serial": 2, "items": []}\n' >changed.json
build/verify_feed changed.json feed.json.sig
[[ $? == 1 ]] || fail "a changed feed verifies"
sign stranger feed.json stranger.sig
build/verify_feed feed.json stranger.sig
[[ $? == 1 ]] || fail "a feed signed with a key not built in verifies"

# Not 32 bytes in base64: one character short or long, no '=', a last letter that leaves bits over, not base64.
for bad in "${new:0:42}=" "${new:0:43}A=" "${new:0:43}" "${new:0:42}B=" "${new:0:42}_=" "$new;"'not a key'; do
    configure "$bad" && fail "the key '$bad' was taken"
    grep -q "not the base64 form" configure.log || { cat configure.log; fail "no reason for '$bad'"; }
done
echo "update keys: $old and $new built in, their feeds verify"
