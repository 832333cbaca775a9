#!/usr/bin/env bash
# Makes the fuzzers' seed corpora in the folder given (default build-fuzz/fuzz-seeds), one
# folder per seed set that fuzz/CMakeLists.txt names:
#   xml/          decoded contents: the published example invoices and our own XML fixtures
#   files/        invoice files as a working folder holds them: each invoice as plain XML
#                 and signed with a throwaway key in every envelope form: CMS and PKCS#7 in
#                 DER and streamed BER (indefinite lengths, content in chunks), Base64 of
#                 them on one line, in lines of 64 (LF) or 76 (CRLF), and without the "="
#                 padding; and two envelopes without an invoice (a detached signature,
#                 plain CMS data)
#   preferences/  preference files in the program's own layout and a few odd ones
# The published examples are read from ../shared/samples/fatturapa when it is there; without
# it the seeds come from the project's own small fixtures in tests/data alone. Nothing here
# is kept in the source tree: the seeds are made afresh on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-fuzz/fuzz-seeds}
samples=../shared/samples/fatturapa

rm -rf "$out"
mkdir -p "$out/xml" "$out/files" "$out/preferences"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
invoices=(tests/data/invoices/*.xml tests/data/decoding/invoice*.xml)
others=(tests/data/decoding/*.xml)
if [ -d "$samples" ]; then
  invoices+=("$samples"/*.xml)
else
  echo "make-fuzz-seeds: $samples is absent, seeding from tests/data only" >&2
fi

n=0
for file in "${invoices[@]}" "${others[@]}"; do
  n=$((n + 1))
  cp "$file" "$out/xml/$n-$(basename "$file")"
done

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj "/CN=Firmatario di prova" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

base64_lines() { # <file> <width> <line end>
  base64 -w "$2" "$1" | while IFS= read -r line; do printf '%s%b' "$line" "$3"; done
}

n=0
for file in "${invoices[@]}"; do
  n=$((n + 1))
  stem="$out/files/$n-$(basename "$file" .xml)"
  cp "$file" "$stem.xml"
  sign=(-sign -binary -nodetach -signer "$work/cert.pem" -inkey "$work/key.pem" -in "$file" -outform DER)
  openssl cms "${sign[@]}" -out "$stem.cms-der.xml.p7m"
  openssl cms "${sign[@]}" -stream -out "$stem.cms-ber.xml.p7m"
  openssl smime "${sign[@]}" -out "$stem.pkcs7-der.xml.p7m"
  openssl smime "${sign[@]}" -stream -out "$stem.pkcs7-ber.xml.p7m"
  base64 -w 0 "$stem.cms-der.xml.p7m" > "$stem.b64-one-line.xml.p7m"
  base64_lines "$stem.cms-ber.xml.p7m" 64 '\n' > "$stem.b64-lines64.xml.p7m"
  base64_lines "$stem.cms-der.xml.p7m" 76 '\r\n' > "$stem.b64-lines76-crlf.xml.p7m"
  base64_lines "$stem.pkcs7-ber.xml.p7m" 64 '\n' | tr -d '=' > "$stem.b64-no-padding.xml.p7m"
done

# Envelopes that hold no invoice: a detached signature and plain CMS data.
first=${invoices[0]}
openssl cms -sign -binary -signer "$work/cert.pem" -inkey "$work/key.pem" -in "$first" \
  -outform DER -out "$out/files/detached-signature.xml.p7m"
openssl cms -data_create -binary -in "$first" -outform DER -out "$out/files/cms-data.xml.p7m"

prefs="$out/preferences"
printf '{\r\n  "dirLavoro":"C:\\/Fatture\\/2024"\r\n}' > "$prefs/program.pref"
printf '{}' > "$prefs/empty-object.pref"
printf '\xef\xbb\xbf{"dirLavoro":"\\/home\\/fatture"}' > "$prefs/byte-order-mark.pref"
printf '{\r\n  "dirLavoro":"\\u00e0\\u20ac\\t\\u2028",\r\n  "n":-1.5e300,\r\n  "b":true,\r\n  "z":null\r\n}' \
  > "$prefs/escapes-and-numbers.pref"
printf '{"a":[1,[2,{"b":[]}],{}],"c":{"d":{"e":"f"}},"dirLavoro":""}' > "$prefs/nested.pref"
printf '["dirLavoro"]' > "$prefs/not-an-object.pref"

echo "make-fuzz-seeds: $(find "$out" -type f | wc -l) seeds in $out"
