#!/usr/bin/env bash
# The OPS stand-in over HTTPS with a certificate made here, as the
# end-to-end job over HTTPS will meet it: curl trusts it through --cacert
# alone, gets a token and an inquiry, and refuses it without that CA file;
# the stand-in logs each handshake as full, resumed or failed.
# Usage: ops_https.sh OPS_STANDIN
set -euo pipefail
standin=$1
here=$(dirname "$(realpath "$0")")
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$here/../e2e/lib.sh"

need_programs openssl:openssl curl:curl

# A CA of our own, and a certificate it signs for 127.0.0.1 and localhost.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Quillmere test CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem" >"$work/openssl.log" 2>&1 || fail "no CA"
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr" >>"$work/openssl.log" 2>&1 || fail "no request"
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' >"$work/ext.cnf"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 1 -extfile "$work/ext.cnf" -out "$work/server.pem" \
    >>"$work/openssl.log" 2>&1 || fail "no certificate"

launch_standin "$work/standin.log" "$standin" --port 0 --log "$work/requests.log" \
    --tls-cert "$work/server.pem" --tls-key "$work/server.key" --tls-log "$work/tls.log" ||
    fail "the OPS stand-in did not start"
pids+=("$standin_pid")
base="https://127.0.0.1:$standin_port/3.2"

token_answer=$(curl -sS --max-time 20 --cacert "$work/ca.pem" -u standin-key:standin-secret \
    -d grant_type=client_credentials "$base/auth/accesstoken" 2>"$work/curl.log") ||
    fail "curl with --cacert did not get a token"
token=$(sed -n 's/.*"access_token" : "\([^"]*\)".*/\1/p' <<<"$token_answer")
[ -n "$token" ] || fail "no access_token in: $token_answer"

status=$(curl -sS --max-time 20 --cacert "$work/ca.pem" -o "$work/inquiry.xml" -w '%{http_code}' \
    -H "Authorization: Bearer $token" -H 'Accept: application/xml' \
    "$base/rest-services/published-data/publication/epodoc/JP2000123456/images" 2>>"$work/curl.log")
[ "$status" = 200 ] || fail "the inquiry over HTTPS answered $status"
grep -q 'desc="FullDocument" link="published-data/images/JP/2000123456/A/fullimage"' \
    "$work/inquiry.xml" || fail "the inquiry holds no FullDocument: $(head -c 400 "$work/inquiry.xml")"

# Two requests kept on one TLS connection, as the client keeps its own.
curl -sS --max-time 20 --cacert "$work/ca.pem" -o /dev/null -o /dev/null \
    -H "Authorization: Bearer $token" -H 'Accept: application/pdf' \
    "$base/rest-services/published-data/images/JP/2000123456/A/fullimage?Range=1" \
    "$base/rest-services/published-data/images/JP/2000123456/A/fullimage?Range=2" \
    2>>"$work/curl.log" || fail "two pages on one connection"

# Without the CA file the certificate is not trusted: this is TLS, checked.
code=0
curl -sS --max-time 20 -o /dev/null "$base/auth/accesstoken" 2>>"$work/curl.log" || code=$?
[ "$code" = 60 ] || fail "curl without --cacert ended with $code, not 60 (certificate not trusted)"
# Plain HTTP to the HTTPS port gets no answer of the service.
code=0
curl -sS --max-time 20 -o /dev/null "http://127.0.0.1:$standin_port/3.2/auth/accesstoken" \
    2>>"$work/curl.log" || code=$?
[ "$code" != 0 ] || fail "plain HTTP was answered on the HTTPS port"

# One curl whose first request asks for a close: its second connection
# resumes the session of the first.
curl -sS --max-time 20 --cacert "$work/ca.pem" -o /dev/null -o /dev/null -H 'Connection: close' \
    "$base/auth/accesstoken" "$base/auth/accesstoken" 2>>"$work/curl.log" ||
    fail "two connections in one curl"

# The log holds the token request, the inquiry and both pages, the pages on
# one connection, and the two requests of the last curl.
[ "$(wc -l <"$work/requests.log")" -eq 6 ] || fail "the log: $(cat "$work/requests.log")"
pages_connections=$(grep 'fullimage?Range=' "$work/requests.log" | cut -f 2 | sort -u | wc -l)
[ "$pages_connections" -eq 1 ] || fail "the two pages came on $pages_connections connections"
# A curl of its own for each of the first three, refused twice, then the
# last curl's two connections.
handshakes=$(cut -f 2 "$work/tls.log" | tr '\n' ' ')
[ "$handshakes" = "full full full failed failed full resumed " ] ||
    fail "the handshakes: $handshakes"
echo "ok: HTTPS with a certificate made at test time"
