#!/usr/bin/env bash
# check_manual.sh PAGE.1: fails when groff or man warns about the page, or it lacks a section a
# reader looks for.
set -euo pipefail
page=$1
warnings=$( { groff -ww -z -man "$page"; } 2>&1 )
warnings+=$( { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1 )
if [ -n "$warnings" ]; then
  echo "$page: warnings:"
  echo "$warnings"
  exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES "EXIT STATUS" EXAMPLES NOTES; do
  grep -q "^\.SH \"\?$section\"\?$" "$page" || { echo "$page: no $section section"; exit 1; }
done
echo "$page renders cleanly"
