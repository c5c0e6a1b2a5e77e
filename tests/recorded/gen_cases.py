# Writes cases.txt, the command lines whose outputs recorded.sh holds (run once; the list is kept as made).
import random
r = random.Random(20261224)
prefixes = ["W1","W6","G","JA","VK","ZS","PY","LU","KH6","KL7","UA9","VU","CE","TA","EA8","OH","5Z","9V","ZL","VE3"]
cmds = []
def when():
    return f"--date {r.randint(1990,2030)}-{r.randint(1,12):02d}-{r.randint(1,28):02d} --time {r.randint(0,23):02d}:{r.choice([0,15,30,45,59]):02d}"
def site(side):
    if r.random() < 0.5:
        return f"--{side}-prefix {r.choice(prefixes)}"
    return f"--{side} {r.uniform(-89.9,89.9):.2f},{r.uniform(-180,180):.2f}"
def extras(sub):
    o = []
    if r.random() < .5: o.append(r.choice([f"--flux {r.randint(64,362)}", f"--ssn {r.randint(0,300)}"]))
    if r.random() < .4: o.append(r.choice([f"--a-index {r.randint(0,400)}", f"--k-index {r.randint(0,9)}"]))
    if sub != "chart" and r.random() < .7: o.append(f"--freq {r.choice([2,3.6,7.1,10.1,14.2,18.1,21.3,24.9,28.5,50.1,55])}")
    if r.random() < .3: o.append(f"--power {r.choice([1,5,100,1500,500000])}")
    # Drawn for band openings too, which take their bandwidth from the emission.
    if r.random() < .3 and (bw := f"--bandwidth {r.choice([10,500,2700,20000])}") and sub != "bands": o.append(bw)
    if r.random() < .3: o.append(f"--noise {r.choice(['UR','RE','RU','QU','VE'])}")
    if r.random() < .3: o.append(f"--zone {r.choice(['0','5','9','A','C','G','H','L','P','R','VE1','VE8'])}")
    for side in ("local","remote"):
        if r.random() < .3: o.append(f"--{side}-antenna {r.choice(['VE','DI:10','DI:66','TH:33','TH:300'])}")
    if r.random() < .3: o.append(f"--gain {r.choice(['INT','ISO','-9','12.5','29'])}")
    if r.random() < .3: o.append(f"--takeoff {r.randint(0,45)}")
    if r.random() < .3: o.append(f"--antipodal {r.randint(0,100)}")
    if r.random() < .25: o.append(r.choice(["--long-path","--chordal"]))
    if r.random() < .2: o.append("--antipodean")
    if sub == "chart" and r.random() < .4: o.append(r.choice(["--signal","--db","--signal --db"]))
    if sub == "calc" and r.random() < .3: o.append("--db")
    if sub == "bands": o.append(f"--emission {r.choice(['CW','RT','TO','SS','AM','FM'])}")
    return o
for sub, n in (("calc", 110), ("chart", 80), ("bands", 50)):
    for i in range(n):
        parts = [sub, when()]
        if r.random() < .8: parts.append(site("local"))
        if sub != "bands" and r.random() < .9: parts.append(site("remote"))
        parts += extras(sub)
        if r.random() < .4: parts.append("--json")
        cmds.append(" ".join(parts))
errors = ["calc --flux 63","calc --flux 363","calc --ssn 301","calc --ssn -1","calc --a-index 401","calc --k-index 10",
 "calc --freq 1.9","calc --freq 55.1","calc --power 0","calc --power 500001","calc --bandwidth 9","calc --bandwidth 20001",
 "calc --noise XX","calc --zone Q","calc --local-antenna DI:9","calc --local-antenna TH:301","calc --remote-antenna YA:20",
 "calc --gain 0","calc --gain 30","calc --gain -10","calc --takeoff 46","calc --takeoff -1","calc --antipodal 101",
 "calc --local 90,0","calc --local 0,181","calc --remote -90,0","calc --date 1699-12-31","calc --date 3000-01-01",
 "calc --date 2024-02-30","calc --time 24:00","calc --time 12:60","calc --local-prefix QQQQ","calc --flux 100 --ssn 50",
 "calc --long-path --chordal","bands --emission XX","chart --freq 14 --date 2024-06-15 --time 12:00","calc --bogus","foo","calc --local 10",
 "calc --local-prefix W1 --local 1,1","calc --flux abc","calc --time 1230","bands --flux 64 --emission CW --json --date 2024-01-01 --time 00:00",
 "calc --flux 362 --date 2999-12-31 --time 23:59","calc --ssn 0 --date 1700-01-01 --time 00:00","calc --ssn 300 --a-index 400 --json --date 2024-06-15 --time 12:00",
 "calc --bandwidth 10 --power 1 --date 2024-06-15 --time 12:00","calc --bandwidth 20000 --power 500000 --date 2024-06-15 --time 12:00",
 "calc --takeoff 45 --antipodal 100 --date 2024-06-15 --time 12:00","calc --local 89.9,180 --remote -89.9,-180 --date 2024-06-15 --time 12:00",
 "calc --local 40,105 --remote 40,105 --date 2024-06-15 --time 12:00 --json","calc --local 40,105 --remote -40,-75 --date 2024-06-15 --time 12:00 --json"]
cmds += errors
open("cases.txt","w").write("".join(c + "\n" for c in cmds))
