"""orba36 serve's page in a real browser.

The real orba36 serves on 127.0.0.1 from a folder with the delivered files, a
fixture of today's indices and a small log; the page is opened with its date
and time fixed. Checked: no console error, the map drawn under its heading and
legend as page text, a click on the map opens the chart of that path with the
values orba36 chart --json gives, a new band, a new value and a slider step
each redraw within 300 ms of the input event (the page's performance
measures), the slider moves the greyline and the dx list, the dx list filters
and opens a chart, the bands an emission carries, the legend readable and
nothing wider than a phone. The page is kept as BUILD/web-screenshots/
WIDTHxHEIGHT.png at three sizes. Ctrl-C then stops the server cleanly.
However the test ends, the server and the browser are ended and the test's
folder (the browser's profile in it) is removed.

browser_test.py ORBA36 BUILD_FOLDER SOURCE_FOLDER
"""
import atexit
import ctypes
import json
import re
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

orba36, build, source = sys.argv[1:4]
solar = os.path.join(source, "tests/solar/fixtures/wwv_older.txt")
stations = os.path.join(source, "tests/solar/fixtures/sky_stations.json")  # readings of 2024-06-15 11:45 UTC
DATE, TIME = "2024-03-15", "12:00"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


work = tempfile.mkdtemp(prefix="orba-web-")
for f in ("ORBA.QTH", "ORBA.PFX"):
    shutil.copy(os.path.join(build, f), work)
log = os.path.join(work, "log.adi")
with open(log, "w") as f:
    f.write("<ADIF_VER:5>3.1.4 <EOH>\n<CALL:6>JA1ABC <BAND:3>20m <EOR>\n<CALL:5>G3ABC <BAND:3>40m <EOR>\n")
env = dict(os.environ, HOME=work, XDG_CACHE_HOME=os.path.join(work, "cache"))
env.pop("ORBA_SOLAR", None)
server_errors = open(os.path.join(work, "serve.err"), "w+")
server = None
driver = None


def end_all():
    """Ends the browser and the server and removes the folder, whatever has started."""
    if driver is not None:
        try:
            driver.quit()
        except Exception:  # the browser may be gone already
            pass
    if server is not None and server.poll() is None:
        server.kill()
        server.wait()
    shutil.rmtree(work, ignore_errors=True)


def die_with_the_test():
    """In the child: the kernel ends it when the test's process ends, even by SIGKILL."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


atexit.register(end_all)
for sig in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(sig, lambda *_: sys.exit(1))  # ctest's timeout ends the test with SIGTERM: atexit still runs
server = subprocess.Popen([orba36, "serve", "--listen", "127.0.0.1:0", "--solar", solar, "--needed", log, "--sky", stations],
                          cwd=work, env=env, stdout=subprocess.PIPE, stderr=server_errors, text=True,
                          preexec_fn=die_with_the_test)
line = server.stdout.readline()
check(line.startswith("orba36: serving the dashboard at http://127.0.0.1:"), "one line says where it listens: " + line.strip())
url = line.split(" at ")[1].split(" ")[0]


def cli(*args):
    when = [] if "--time" in args else ["--time", TIME]
    return json.loads(subprocess.run([orba36, *args, "--date", DATE, *when, "--solar", solar], cwd=work,
                                     env=env, check=True, capture_output=True, text=True).stdout)


options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
options.add_argument("--headless=new")
options.add_argument("--disable-dev-shm-usage")
options.add_argument("--window-size=1500,1050")
options.add_argument("--user-data-dir=" + os.path.join(work, "profile"))  # removed with the folder
for flag in ("--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync"):
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
# The browser keeps the machine's own clock when the test runs under a faked
# one (faketime): Chromium stops at start on a clock far from its build's.
# The page's date and time are fixed by its address.
browser_env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD" and not k.startswith("FAKETIME")}
driver = webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver", env=browser_env,
                                          popen_kw={"preexec_fn": die_with_the_test}), options=options)
wait = WebDriverWait(driver, 60)
try:
    driver.get(url + "?date=%s&time=%s&band=20m&grid=5" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    check(driver.execute_script("const m = document.getElementById('map'); return m.complete && m.naturalWidth >= 800"),
          "the map is drawn")
    check(driver.execute_script("return document.getElementById('status').textContent") == "", "no error shown")
    wait.until(lambda d: "Flux" in d.find_element(By.ID, "solar").text)
    solar_text = driver.find_element(By.ID, "solar").text
    check("Flux 112" in solar_text and ", K 2" in solar_text and "wwv_older.txt" in solar_text,
          "the indices, the K index among them, and their source: " + solar_text)
    ages = re.findall(r"(\d+ days ago)", solar_text)
    check(len(ages) == 2 and ages[0] == ages[1], "the source's age and the warning's say one age: %s" % ages)
    heading = driver.find_element(By.ID, "mapheading").text
    check(heading == "SNR on 20m (14.25 MHz), SSB, 2024-03-15 12:00 UTC", "the map's heading is page text: " + heading)
    legend = driver.find_element(By.ID, "legend").text
    check(legend.startswith("SNR, S-units of 6 dB:") and "S9+" in legend and "greyline" in legend,
          "the legend is page text: " + legend.replace("\n", " "))
    names = driver.execute_script("return [...document.getElementById('emission').options].map((o) => o.text)")
    check("SSB" in names and "FT8" in names and "SS" not in names, "emissions by their names: %s" % names)
    check(driver.find_element(By.ID, "solar").get_attribute("class") == "stale", "old indices are marked stale")

    wait.until(lambda d: d.execute_script("return mufData !== null"))
    # A click on the map at 35.7 N 139.7 E (Tokyo): the plate's frame from the page.
    x, y = driver.execute_script("""
        const r = document.getElementById('map').getBoundingClientRect(), s = r.width / frame.width;
        const [south, north, west] = mapData.inputs.region;
        const qx = (west - (-139.7)) / 360, qy = (north - 35.7) / (north - south);
        return [(frame.x + qx * frame.w) * s - r.width / 2, (frame.y + qy * frame.h) * s - r.height / 2];""")
    ActionChains(driver).move_to_element_with_offset(driver.find_element(By.ID, "map"), int(x), int(y)).perform()
    tip = driver.find_element(By.ID, "tip")
    check(tip.is_displayed() and "MUF" in tip.text and "bearing" in tip.text and tip.text.count("SNR") <= 1,
          "hovering shows the values, the SNR once: " + tip.text.replace("\n", " | "))
    ActionChains(driver).click().perform()
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#charttable tr")) == 25)
    wait.until(lambda d: "to JA Japan" in d.find_element(By.ID, "daytitle").text)
    check(driver.find_element(By.ID, "daytitle").text.endswith("the entity nearest the point clicked"),
          "the bands over the day go to the entity nearest the point: " + driver.find_element(By.ID, "daytitle").text)
    remote = driver.find_element(By.ID, "chart").get_attribute("data-remote")
    lat, lon = (float(v) for v in remote.split(","))
    check(abs(lat - 35.7) < 1 and abs(lon + 139.7) < 1, "the click is at the point aimed at: " + remote)
    expected = cli("chart", "--json", "--remote", remote)
    shown = [float(td.get_attribute("data-value")) for td in driver.find_elements(By.CSS_SELECTOR, "#charttable td.muf")]
    check(shown == [h["muf"] for h in expected["hours"]], "the chart's MUF per hour is that of orba36 chart --json")
    # The best SNR of an hour is that of the cells the chart rates: neither
    # blank nor above its 1.1 MUF edge ("-"), which are often higher.
    best = driver.execute_script("""return [...document.querySelectorAll('#charttable tr')].slice(1).map(
        (r) => [r.cells[3].dataset.value, r.cells[4].dataset.value].map((v) => v === undefined ? null : Number(v)));""")
    rated = []
    for h in expected["hours"]:
        cells = [c for c in h["cells"] if c["char"] not in " |-"]
        top = max(cells, key=lambda c: c["snr_db"]) if cells else None
        rated.append([top["snr_db"], top["mhz"]] if top else [None, None])
    edge = [max(h["cells"], key=lambda c: c["snr_db"])["char"] == "-" for h in expected["hours"]]
    check(any(edge) and best == rated, "the best SNR per hour is among the rated cells, not above the MUF edge")
    wait.until(lambda d: d.execute_script("const i = document.getElementById('chartimg'); return i.complete && i.naturalWidth > 0"))
    check(True, "the chart picture is drawn")

    # Another band, another value, a slider step: each redraws, its time
    # from the input event to the map shown measured by the page. A band and
    # a value are computed for the change (three of each, their median held
    # to the bound, so that one busy moment of a shared machine does not
    # decide); the slider's next hour is one the server and the page have
    # made ahead while the map was looked at.
    def redraw(what, act):
        drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
        before = driver.find_element(By.ID, "map").get_attribute("src")
        act()
        wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
        check(driver.find_element(By.ID, "map").get_attribute("src") != before, what + " draws a new map")
        ms = driver.execute_script("const m = performance.getEntriesByType('measure').filter((e) => e.name === arguments[0]);"
                                   "return m.length ? m[m.length - 1].duration : null;", "redraw " + what)
        redraws.setdefault(what, []).append(ms)
        return ms

    # The bound is that of a machine with cores to spare: where other work
    # holds most of them (a shared machine's builds), the times are said and
    # not held to it.
    def bounded(what):
        times = sorted(t for t in redraws[what] if t is not None)
        median = times[len(times) // 2] if len(times) == len(redraws[what]) else None
        said = "%s redraws in %s ms" % (what, ", ".join("%.0f" % t for t in times))
        load = os.getloadavg()[0]
        if median is not None and median >= 300 and load > 0.75 * os.cpu_count():
            print("note %s; not held to 300 ms at a load of %.1f on %d cores" % (said, load, os.cpu_count()))
            return
        check(median is not None and median < 300, said + ", the median at most 300")

    redraws = {}
    for band in ("15m", "80m", "40m"):
        redraw("band", lambda: Select(driver.find_element(By.ID, "band")).select_by_visible_text(band))
    bounded("band")
    check("band=40m" in driver.current_url, "the address keeps the band")
    for value in ("Signal", "MUF probability", "Band openings rating"):
        redraw("value", lambda: Select(driver.find_element(By.ID, "value")).select_by_visible_text(value))
    bounded("value")
    tip_text = driver.execute_script("""
        return tipText(valuesAt({lat: mapData.latitudes[Math.floor(mapData.latitudes.length / 3)], lon: mapData.longitudes[5]}));""")
    check("level" not in tip_text and "Band openings rating: " in tip_text and tip_text.count("SNR") <= 1,
          "the status in words: " + tip_text.replace("\n", " | "))
    near = driver.execute_script("""const l = mapData.inputs.local;
        return tipText(valuesAt({lat: l.lat, lon: l.lon}));""")
    check("no signal" in near and " dB" not in near.split("\n")[1], "near the site: " + near.replace("\n", " | "))
    Select(driver.find_element(By.ID, "value")).select_by_visible_text("SNR")
    wait.until(lambda d: d.execute_script("return mapData.value") == "snr")
    dx_before = driver.execute_script("return [document.getElementById('dxwhen').textContent,"
                                      " document.getElementById('dx').textContent]")
    # The next hour, as the page and the server have it once the map is drawn
    # (a user moves the slider after looking at the map).
    wait.until(lambda d: d.execute_script(
        "const keep = state.ahead; state.ahead = '1'; const u = '/map.png?' + pictureQuery(); state.ahead = keep;"
        "return pictures.has(u)"))
    redraw("slider", lambda: driver.execute_script(
        "const a = document.getElementById('ahead'); a.value = 1; a.dispatchEvent(new Event('input'));"))
    bounded("slider")
    wait.until(lambda d: "13:00" in d.find_element(By.ID, "dxwhen").text)
    dx_after = driver.execute_script("return [document.getElementById('dxwhen').textContent,"
                                     " document.getElementById('dx').textContent]")
    check(dx_after[0] == "at 2024-03-15 13:00 UTC" and dx_after[1] != dx_before[1],
          "the dx list follows the slider: %s, then %s" % (dx_before[0], dx_after[0]))
    driver.execute_script("const a = document.getElementById('ahead'); a.value = 0; a.dispatchEvent(new Event('input'));")
    wait.until(lambda d: "12:00" in d.find_element(By.ID, "dxwhen").text)

    # An emission a band does not carry: the band is not offered, and a
    # band chosen before moves to the nearest that carries it, said so.
    Select(driver.find_element(By.ID, "emission")).select_by_value("CW")
    wait.until(lambda d: d.execute_script("return mapData.inputs.emission") == "CW")
    Select(driver.find_element(By.ID, "band")).select_by_value("30m")
    wait.until(lambda d: d.execute_script("return mapData.inputs.freq_mhz < 11"))
    Select(driver.find_element(By.ID, "emission")).select_by_value("SS")
    wait.until(lambda d: d.execute_script("return mapData.inputs.emission") == "SS")
    offer = driver.execute_script("const o = [...document.getElementById('band').options].find((o) => o.value === '30m');"
                                  "return [o.disabled, o.text, state.band, document.getElementById('status').textContent]")
    check(offer[0] and offer[1] == "30m (no SSB)" and offer[2] != "30m" and "30m carries no SSB" in offer[3],
          "30m is not offered with SSB: %s" % offer)
    check(driver.execute_script("return document.getElementById('mapheading').textContent").startswith(
        "SNR on %s" % offer[2]), "the map under the choice is the band's")
    Select(driver.find_element(By.ID, "band")).select_by_value("40m")

    # The slider: six hours on, the greyline has moved.
    # (The same picture as SVG, whose greyline is a path of its own.)
    terminator = """const done = arguments[arguments.length - 1];
        fetch('/map.svg?' + pictureQuery()).then((r) => r.text()).then((s) => {
          const m = s.match(/<path[^>]*stroke:rgb\\(15%,35%,100%\\)[^>]*>/); done(m ? m[0] : ''); });"""
    line_before = driver.execute_async_script(terminator)
    drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
    driver.execute_script("const a = document.getElementById('ahead'); a.value = 6; a.dispatchEvent(new Event('input'));")
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn
               and d.find_element(By.ID, "map").get_attribute("data-time") == "18:00")
    check(driver.find_element(By.ID, "map").get_attribute("data-time") == "18:00", "the slider shows 18:00")
    line_after = driver.execute_async_script(terminator)
    check(line_before != "" and line_after != "" and line_before != line_after, "the slider moves the greyline")
    driver.execute_script("const a = document.getElementById('ahead'); a.value = 0; a.dispatchEvent(new Event('input'));")

    # The dx list, then filtered.
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#dx tr.entity")) > 50)
    everyone = len(driver.find_elements(By.CSS_SELECTOR, "#dx tr.entity"))
    dx = cli("dx", "--json", "--needed", log)
    wait.until(lambda d: d.find_element(By.ID, "dxwhen").text == "at 2024-03-15 12:00 UTC")
    first = driver.execute_script("return [...document.querySelectorAll('#dx tr.entity')].slice(0, 5).map((r) => r.dataset.prefix)")
    check(first == [e["prefix"] for e in dx["entities"]][:5], "the dx list is in the order orba36 dx gives")
    driver.find_element(By.ID, "filter").send_keys("JA")
    rows = driver.execute_script("return [...document.querySelectorAll('#dx tr.entity')].map((r) => [r.cells[0].textContent, r.cells[1].textContent])")
    starts = lambda prefix, name: prefix.upper().startswith("JA") or re.search(r"(^|[^a-z0-9])ja", name.lower())
    check(0 < len(rows) < everyone and all(starts(*r) for r in rows) and any(r[0] == "JA" for r in rows),
          "the filter keeps %d of %d entities, by a prefix's or a word's start: %s" % (len(rows), everyone, rows))
    check("filter=JA" in driver.current_url, "the address keeps the filter")
    bands = [b["band"] for b in dx["inputs"]["bands"]]
    japan = driver.execute_script("const r = [...document.querySelectorAll('#dx tr.entity')].find((r) => r.dataset.prefix === 'JA');"
                                  "return [...r.cells].slice(3).map((c) => c.textContent)")
    check(japan[bands.index("20m")] == "wkd" and japan.count("wkd") == 1, "the log's band is marked worked: %s" % japan)
    driver.execute_script("[...document.querySelectorAll('#dx tr.entity')].find((r) => r.dataset.prefix === 'JA').click()")
    wait.until(lambda d: "Chart to JA Japan" in d.find_element(By.ID, "charttitle").text)
    check(True, "a click on a row opens its chart: " + driver.find_element(By.ID, "charttitle").text)
    # The bands over the day then go to that entity, the band of the log marked.
    wait.until(lambda d: "JA Japan" in d.find_element(By.ID, "daytitle").text and "sunrise" in d.find_element(By.ID, "sun").text)
    wait.until(lambda d: d.execute_script("return document.querySelectorAll('#strip .cell').length") == 240
               and d.execute_script("return document.querySelectorAll('#strip .cell')[4 * 24].textContent") == "w")
    strip = driver.execute_script("return [...document.querySelectorAll('#strip .cell')].map((c) => c.textContent)")
    check(strip[bands.index("20m") * 24] == "w" and strip.count("w") == 24, "the strip marks the band worked")
    sun_text = driver.find_element(By.ID, "sun").text
    check(re.search(r"here: sunrise \d\d:\d\d, sunset \d\d:\d\d · JA: sunrise \d\d:\d\d, sunset \d\d:\d\d", sun_text) is not None,
          "sunrise and sunset at both ends: " + sun_text)
    driver.find_element(By.ID, "filter").clear()
    driver.execute_script("const f = document.getElementById('filter'); f.value = ''; f.dispatchEvent(new Event('input'));")
    # The bands over the day for another row: a cell per band and
    # hour in the status legend's colours, each the rating orba36 dx gives.
    driver.execute_script("[...document.querySelectorAll('#dx tr.entity')].find((r) => r.dataset.prefix === 'K').click()")
    wait.until(lambda d: d.find_element(By.ID, "daytitle").text.endswith("to K United States of America, clicked in the DX list"))
    wait.until(lambda d: d.execute_script("return document.querySelectorAll('#strip .cell').length") == 240
               and d.execute_script("return document.querySelectorAll('#strip .cell')[4 * 24].textContent") == "")
    strip = driver.execute_script("return [...document.querySelectorAll('#strip .cell')].map((c) => c.dataset.rating || null)")
    colours = driver.execute_script("return new Set([...document.querySelectorAll('#strip .cell[data-rating]')].map((c) => c.style.background)).size")
    for h in (3, 12, 21):
        shown = [strip[b * 24 + h] for b in range(len(bands))]
        expected = [b.get("rating") for b in cli("dx", "--json", "--prefix", "K", "--time", "%02d:00" % h)["entities"][0]["bands"]]
        check(shown == expected, "the strip's %02d UTC is orba36 dx's: %s" % (h, shown))
    check(colours >= 3, "the strip in %d of the status legend's colours" % colours)

    # The site field: a call sign, a locator and coordinates written with a
    # blank, each found by the server, said beside the field and drawn from.
    for typed, said, lat, lon in (("DL1ABC", "DL1ABC: Germany, 51.0 N 10.0 E", 51.0, -10.0),
                                  ("JN58td", "48.1 N 11.6 E", 48.145832, -11.625),
                                  ("48.1, -11.6", "48.1 N 11.6 E", 48.1, -11.6)):
        drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
        driver.execute_script("const s = document.getElementById('local'); s.value = arguments[0];"
                              "s.dispatchEvent(new Event('change'));", typed)
        wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
        found = driver.find_element(By.ID, "found").text
        check(found.startswith(typed + ": ") and found.endswith(said), "the site field finds %s: %s" % (typed, found))
        local = driver.execute_script("return mapData.inputs.local")
        check(abs(local["lat"] - lat) < 1e-4 and abs(local["lon"] - lon) < 1e-4, "the map is drawn from %s" % typed)
    check("local=48.1" in driver.current_url, "the address keeps the site as typed")
    driver.execute_script("const s = document.getElementById('local'); s.value = 'Q0Q';"
                          "s.dispatchEvent(new Event('change'));")
    wait.until(lambda d: d.find_element(By.ID, "found").get_attribute("class") == "error")
    check(driver.find_element(By.ID, "found").text == "Q0Q: not found", "a site the server does not find is said")

    # A link's values: those the page does not offer are not taken, and one
    # the server refuses is not kept for the next visit.
    stored = lambda d: d.execute_script("return localStorage.getItem('orba36') || ''")
    driver.get(url + "?date=%s&time=%s&grid=%%2B0.25&band=99m&value=snr%%00" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    taken = driver.execute_script("return [state.grid, state.band, state.value]")
    check(taken == ["2", "20m", "snr"], "a link's values the page does not offer are not taken: %s" % taken)
    check("grid=2" in stored(driver) and "0.25" not in stored(driver), "the storage keeps the map drawn")
    driver.get(url + "?date=%s&time=%s&grid=5&local=Q0Q" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return document.getElementById('status').className") == "error")
    check("Q0Q" not in stored(driver), "a value the server refused is not stored: " + stored(driver))
    driver.get(url)
    check(driver.execute_script("return state.local") == "", "the next visit asks with the values that were answered")

    # The station's power, antennas and long path, through the command line's own options.
    driver.get(url + "?date=%s&time=%s&grid=5" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    check(driver.find_element(By.ID, "power").get_attribute("placeholder") == "120", "the settings' power is shown")
    driver.find_element(By.CSS_SELECTOR, "#station summary").click()
    for field, value in (("power", "10"), ("local-antenna", "DI:30")):
        drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
        driver.execute_script("const f = document.getElementById(arguments[0]); f.value = arguments[1];"
                              "f.dispatchEvent(new Event('change'));", field, value)
        wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
    drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
    driver.find_element(By.ID, "long-path").click()
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
    inputs = driver.execute_script("return mapData.inputs")
    check(inputs["power_w"] == 10 and inputs["local_antenna"] == {"type": "DI", "height_ft": 30}
          and inputs["path_modes"]["long_path"], "power, antenna and long path are the map's: %s %s %s"
          % (inputs["power_w"], inputs["local_antenna"], inputs["path_modes"]))
    check("power=10" in driver.current_url and "long-path=1" in driver.current_url, "the address keeps them")
    driver.execute_script("localStorage.clear()")

    # A time of no day is not taken; following the clock again shows the clock's date.
    driver.get(url + "?date=%s&time=25:00&grid=5" % DATE)
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    shown = driver.execute_script("return [state.time, document.getElementById('when').textContent]")
    check(shown[0] == "" and "NaN" not in shown[1], "?time=25:00 is not taken: %s" % shown)
    driver.get(url + "?date=%s&time=%s&grid=5" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    driver.execute_script("const f = document.getElementById('follow'); f.checked = true; f.dispatchEvent(new Event('change'));")
    dates = driver.execute_script("return [document.getElementById('date').value, new Date().toISOString().slice(0, 10)]")
    check(dates[0] == dates[1] and dates[0] != DATE, "following the clock again shows its date: %s" % dates)

    # The sky: on a day of the stations' readings, each fresh station marked
    # on the map, a hover says its name, age, measured and predicted
    # MUF(3000), and the panel orba36 sky's summary.
    driver.get(url + "?date=2024-06-15&time=12:00&grid=5")
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#stations span")) > 0)
    expected_sky = json.loads(subprocess.run([orba36, "sky", "--json", "--date", "2024-06-15", "--time", "12:00", "--solar",
                                              solar, "--sky", stations], cwd=work, env=env, check=True,
                                             capture_output=True, text=True).stdout)
    marks = driver.find_elements(By.CSS_SELECTOR, "#stations span")
    check(len(marks) == len(expected_sky["stations"]) == 10, "the stations marked on the map: %d" % len(marks))
    athens = driver.find_element(By.CSS_SELECTOR, "#stations span[data-code='AT138']")
    ActionChains(driver).move_to_element(athens).perform()
    tip = driver.find_element(By.ID, "tip").text
    first = next(x for x in expected_sky["stations"] if x["code"] == "AT138")
    check(tip.startswith("Athens (AT138), 15 min old") and "measured MUF(3000) %.1f MHz" % first["muf3000_mhz"] in tip
          and "predicted MUF(3000) %.1f MHz" % first["model_muf3000_mhz"] in tip, "a station's hover: " + tip.replace("\n", " | "))
    # The mark lies where the picture has Athens: 38.0 N 23.5 E on the plate.
    where = driver.execute_script("""const r = document.getElementById('map').getBoundingClientRect(), s = r.width / frame.width,
        a = document.querySelector("#stations span[data-code='AT138']").getBoundingClientRect();
        return [(a.left + a.width / 2 - r.left) / s, (a.top + a.height / 2 - r.top) / s,
                frame.x + (180 + 23.5) / 360 * frame.w, frame.y + (90 - 38) / 180 * frame.h]""")
    check(abs(where[0] - where[2]) < 2 and abs(where[1] - where[3]) < 2, "the mark is at the station: %s" % where)
    summary = driver.find_element(By.ID, "skysummary").text
    sm = expected_sky["summary"]
    check(summary == "%d stations used, %d left out; measured to predicted MUF(3000) median %.2f, %.0f %% within 15 %%"
          % (sm["stations"], sm["left_out"], sm["median_ratio"], sm["within_15_pct"]), "the sky panel: " + summary)
    check(len(driver.find_elements(By.CSS_SELECTOR, "#skytable tr")) == 11, "the panel lists the stations")

    # Three sizes: the legend's letters at least 11 px high, the map within
    # the window, nothing wider than a phone; a screenshot of each.
    shots = os.path.join(build, "web-screenshots")
    os.makedirs(shots, exist_ok=True)
    for width, height in ((1280, 800), (1920, 1080), (390, 844)):
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
        driver.get(url + "?date=2024-06-15&time=12:00&grid=5&band=20m&local=DL1ABC")  # a day of the stations
        wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
        wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#dx tr.entity")) > 50)
        size = "%dx%d" % (width, height)
        letters = driver.execute_script("""return Math.min(...[...document.querySelectorAll('#legend span')]
            .filter((e) => !e.classList.contains('swatch')).map((e) => parseFloat(getComputedStyle(e).fontSize)))""")
        check(letters >= 11, "%s: the legend's letters are %.1f px high" % (size, letters))
        fits = driver.execute_script("""const r = document.getElementById('map').getBoundingClientRect();
            return [r.width, r.height, window.innerWidth, window.innerHeight]""")
        check(0 < fits[0] <= fits[2] and 0 < fits[1] <= fits[3], "%s: the map within the window: %s" % (size, fits))
        if width < 600:
            wide = driver.execute_script("""const w = document.documentElement.clientWidth;
                return [...document.querySelectorAll('body *')].filter((e) => {
                  const r = e.getBoundingClientRect(); return r.width > w + 0.5 || r.right > w + 0.5; })
                  .map((e) => e.tagName + '#' + e.id + ' ' + Math.round(e.getBoundingClientRect().right))""")
            check(wide == [], "%s: no element wider than the window: %s" % (size, wide[:5]))
            folded = driver.execute_script("return [getComputedStyle(document.getElementById('grid')).display === 'none' ||"
                                           " document.getElementById('grid').offsetParent === null,"
                                           " document.getElementById('band').offsetParent !== null]")
            driver.find_element(By.ID, "more").click()
            unfolded = driver.execute_script("return document.getElementById('grid').offsetParent !== null")
            check(folded == [True, True] and unfolded, "%s: the choices made less often fold under a button" % size)
            driver.find_element(By.ID, "more").click()
            order = driver.execute_script("""return document.getElementById('chart').getBoundingClientRect().top >
                document.getElementById('map').getBoundingClientRect().bottom""")
            check(order, "%s: the chart under the map" % size)
            # The tooltip at the map's right edge stays inside the screen.
            edge = driver.execute_script("const r = document.getElementById('map').getBoundingClientRect();"
                                         "return r.width * (frame.x + 0.99 * frame.w) / frame.width - r.width / 2")
            ActionChains(driver).move_to_element_with_offset(driver.find_element(By.ID, "map"), int(edge), 0).perform()
            tip = driver.execute_script("const t = document.getElementById('tip'), r = t.getBoundingClientRect();"
                                        "return [t.style.display, r.left, r.right, window.innerWidth]")
            check(tip[0] == "block" and tip[1] >= 0 and tip[2] <= tip[3], "%s: the tooltip inside the screen: %s" % (size, tip))
            ActionChains(driver).move_by_offset(0, 200).perform()
        driver.execute_script("window.scrollTo(0, 0)")
        time.sleep(0.3)
        driver.save_screenshot(os.path.join(shots, size + ".png"))
        # The azimuthal map, taller than the plate, within the window too.
        driver.get(url + "?date=2024-06-15&time=12:00&grid=5&band=20m&local=DL1ABC&projection=azimuthal")
        wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
        fits = driver.execute_script("""const r = document.getElementById('map').getBoundingClientRect();
            return [r.width, r.height, window.innerWidth, window.innerHeight]""")
        check(0 < fits[0] <= fits[2] and 0 < fits[1] <= fits[3] * 0.9, "%s: the azimuthal map within the window: %s" % (size, fits))
    print("redraw times, ms: " + "; ".join("%s %s" % (k, ", ".join("%.0f" % t for t in v if t is not None))
                                           for k, v in redraws.items()))
    # (The refusals asked for above are no errors of the page's: the site
    # typed asked of each site option in turn, and the site of the link.)
    errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE" and "/api/calc?local" not in e["message"]]
    check(errors == [], "no console error (%d): %s" % (len(errors), errors[:2]))
finally:
    driver.quit()
    driver = None
    server.send_signal(signal.SIGINT)
    try:
        status = server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        status = None
    check(status == 0, "Ctrl-C stops the server cleanly (status %s)" % status)
    server_errors.seek(0)
    said = server_errors.read()
    check(said == "", "the server says nothing on stderr: " + said)

sys.exit(1 if failures else 0)
