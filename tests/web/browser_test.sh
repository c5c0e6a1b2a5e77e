#!/bin/sh
# The page in Debian's headless Chromium, driven by selenium with Debian's own
# Python; skipped (77) when they are not installed.
# browser_test.sh ORBA36 BUILD_FOLDER SOURCE_FOLDER
for need in /usr/bin/python3 /usr/bin/chromium /usr/bin/chromedriver; do
  [ -x "$need" ] || { echo "skipped: $need is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || { echo "skipped: python3-selenium is not installed"; exit 77; }
exec /usr/bin/python3 "$3/tests/web/browser_test.py" "$@"
