#!/usr/bin/env bash
# The demonstration set the client's end-to-end tests serve, written once
# for the build: a signing key and the set signed with it, in the folder
# (its key.pem and content). The tests copy it (Kx2ClientTestLib.sh).
# Usage: Kx2DemoContentTest.sh <Kx2AssetContent> <folder>
set -u
tool=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder" || { echo "cannot make $folder"; exit 1; }
"$tool" --new-key "$folder/key.pem" >/dev/null || { echo "no key"; exit 1; }
"$tool" --demo "$folder/content" --key "$folder/key.pem" >/dev/null 2>"$folder/content.log" ||
    { echo "no content: $(cat "$folder/content.log")"; exit 1; }
echo "demonstration set written to $folder"
