#!/usr/bin/env bash
# Installs what is missing, builds, and starts the host program over the demo database
# data/shop.sqlite. On first use that database is created with sample data and an
# administrator "admin" whose generated password is written to data/admin-password.txt.
# While that file exists the program logs in as admin with it; without it, the login
# dialog asks.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

mkdir -p data
db="sqlite:$PWD/data/shop.sqlite"
password_file="$PWD/data/admin-password.txt"
if [[ ! -f data/shop.sqlite ]]; then
    umask 077
    head -c 12 /dev/urandom | base64 | tr -d '/+=' > "$password_file"
    build/bin/pkhost --db "$db" --init --demo --admin-password-file "$password_file"
    echo "Log in as admin with the password in $password_file"
fi
if [[ -f "$password_file" ]]; then
    exec build/bin/pkhost --db "$db" --user admin --password-file "$password_file" "$@"
fi
exec build/bin/pkhost --db "$db" "$@"
