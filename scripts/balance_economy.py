"""Careers for scripts/balance: the `average` driver plays the garage economy from a
fresh database, race after race, and buys whatever the economy lets it.

A career races one car on the owned track that car has raced least, then, after
every race, applies the garage's unlock rule and buys the cheapest item of the
catalogue it can afford (a car on sale, a track, the next performance stage of a car
it owns), again and again while it can. "dearest" careers race the dearest car owned;
a "favourite" career races one chosen car as soon as it owns it (the dearest owned
before). Prices come from the database (the game writes content/economy.json's into
it at start-up), stage prices from content/cars.json, the unlock rules from
content/economy.json, all from the game's own packaged content.
"""

import json
import os
import shutil
import sqlite3
import tempfile
from pathlib import Path


class Catalogue:
    """What the economy offers: car names, stage prices and unlock rules by cars-table id."""

    def __init__(self, content):
        content = Path(content)
        cars = json.loads((content / "cars.json").read_text())["cars"]
        economy = json.loads((content / "economy.json").read_text())
        self.names = {i + 1: c["name"] for i, c in enumerate(cars)}
        self.stage_costs = {i + 1: [s["cost"] for s in c.get("stages", [])] for i, c in enumerate(cars)}
        ids = {name: i for i, name in self.names.items()}
        self.unlocks = {}  # locked car id -> (master car id, tracks required)
        for car in economy["cars"]:
            if "unlock" in car and car["name"] in ids:
                self.unlocks[ids[car["name"]]] = (ids[car["unlock"]["masterCar"]], car["unlock"]["tracks"])
        self.economy = economy


def _state(db):
    cars = db.execute("SELECT Id, Name, Cost, Bought FROM cars ORDER BY Id").fetchall()
    tracks = db.execute("SELECT Id, Name, Bought, Cost FROM tracks ORDER BY Id").fetchall()
    stages = dict(db.execute("SELECT CarId, count(*) FROM stages GROUP BY CarId").fetchall())
    credits = db.execute("SELECT Credits FROM users WHERE Id = 1").fetchone()[0]
    return credits, cars, tracks, stages


def _unlock(db, cat):
    """The garage's rule: a locked car goes on sale once its master car has results on enough tracks."""
    opened = []
    for car_id, (master, tracks) in cat.unlocks.items():
        row = db.execute("SELECT Bought FROM cars WHERE Id = ?", (car_id,)).fetchone()
        done = db.execute("SELECT count(DISTINCT TrackId) FROM results WHERE CarId = ?", (master,)).fetchone()[0]
        if row and row[0] == 2 and done >= tracks:
            db.execute("UPDATE cars SET Bought = 0 WHERE Id = ?", (car_id,))
            opened.append(cat.names[car_id])
    db.commit()
    return opened


def _offers(cat, cars, tracks, stages):
    """Every item left to buy: (price, kind, label, sql steps)."""
    out = [(c[2], "car", c[1], [("UPDATE cars SET Bought = 1 WHERE Id = ?", (c[0],))]) for c in cars if c[3] == 0]
    out += [(t[3], "track", t[1], [("UPDATE tracks SET Bought = 1 WHERE Id = ?", (t[0],))]) for t in tracks if not t[2]]
    for c in cars:
        if c[3] != 1:
            continue
        n = stages.get(c[0], 0)
        costs = cat.stage_costs.get(c[0], [])
        if n < len(costs):
            out.append((costs[n], "stage", f"{c[1]} stage {n + 1}",
                        [("INSERT INTO stages (CarId, Stage) VALUES (?, ?)", (c[0], n + 1))]))
    return sorted(out, key=lambda o: (o[0], o[1], o[2]))


def _left(cat, cars, tracks, stages):
    """Items not owned yet, locked cars included."""
    n = sum(1 for c in cars if c[3] != 1) + sum(1 for t in tracks if not t[2])
    return n + sum(len(costs) - min(stages.get(i, 0), len(costs)) for i, costs in cat.stage_costs.items())


def _buy(db, price, steps):
    """Pays and records in one transaction, as the garage does; False when the balance is short."""
    with db:
        if db.execute("SELECT Credits FROM users WHERE Id = 1").fetchone()[0] < price:
            return False
        db.execute("UPDATE users SET Credits = Credits - ? WHERE Id = 1", (price,))
        for sql, params in steps:
            db.execute(sql, params)
    return True


def career(run_race, cat, seed, races, favourite=None):
    """One career; its log, one entry per race."""
    folder = tempfile.mkdtemp(prefix="wl-career-")
    path = os.path.join(folder, "GameDB.sqlite")
    log = []
    try:
        for race in range(1, races + 1):
            if race == 1:
                car, track = 1, 1  # a fresh database: the starter car on the first track
            else:
                db = sqlite3.connect(path)
                credits, cars, tracks, stages = _state(db)
                owned = [c for c in cars if c[3] == 1]
                ids = [c[0] for c in owned]
                car = favourite if favourite in ids else max(owned, key=lambda c: (c[2], c[0]))[0]
                counts = dict(db.execute("SELECT TrackId, count(*) FROM results WHERE CarId = ? GROUP BY TrackId", (car,)).fetchall())
                track = min((t[0] for t in tracks if t[2]), key=lambda t: (counts.get(t, 0), -t))
                db.close()
            r = run_race(track, car - 1, seed * 1000 + race, folder)
            db = sqlite3.connect(path)
            opened = _unlock(db, cat)
            bought = []
            while True:
                credits, cars, tracks, stages = _state(db)
                affordable = [o for o in _offers(cat, cars, tracks, stages) if o[0] <= credits]
                if not affordable or not _buy(db, affordable[0][0], affordable[0][3]):
                    break
                bought.append(f"{affordable[0][1]}: {affordable[0][2]} ({affordable[0][0]})")
            credits, cars, tracks, stages = _state(db)
            left = _left(cat, cars, tracks, stages)
            offers = _offers(cat, cars, tracks, stages)
            db.close()
            log.append({"race": race, "track": track, "car": car - 1, "outcome": r["outcome"], "reward": r["reward"],
                        "credits": credits, "bought": bought, "unlocked": opened, "left": left,
                        "locked": sum(1 for c in cars if c[3] == 2), "cheapestLeft": offers[0][0] if offers else 0})
            if left == 0:
                break
        return log
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_all(pool, run_race, cat, dearest, favourites, races):
    """`dearest` careers and one favourite career per car in `favourites` (garage positions),
    run on the thread pool; a list of {kind, favourite, seed, log}."""
    plans = [("dearest", None, s) for s in range(1, dearest + 1)]
    plans += [("favourite", f, 100 + f) for f in favourites]
    logs = pool.map(lambda p: career(run_race, cat, p[2], races, None if p[1] is None else p[1] + 1), plans)
    return [{"kind": k, "favourite": f, "seed": s, "log": log} for (k, f, s), log in zip(plans, logs)]


def figures(log):
    """First purchase (race), longest run of races without a purchase while items were
    left, race after which the catalogue was complete (None), race after which no car
    was locked any more (None)."""
    first = next((e["race"] for e in log if e["bought"]), None)
    longest, run = 0, 0
    for e in log:
        if e["bought"] or e["left"] == 0:
            run = 0
        else:
            run += 1
            longest = max(longest, run)
    complete = next((e["race"] for e in log if e["left"] == 0), None)
    unlocked = next((e["race"] for e in log if e["locked"] == 0), None)
    return first, longest, complete, unlocked


def label(c, car_names):
    return "dearest car" if c["kind"] == "dearest" else f"favourite {car_names[c['favourite']]}"


def report(careers, car_names, races, md_table, check):
    """The careers' part of the report: its lines and its target checks."""
    lines = ["## Careers (average driver)", "",
             "From a fresh database: race one car on the owned track it has raced least; after each race apply the "
             "garage's unlock rule and buy the cheapest item affordable (a car on sale, a track, the next performance stage "
             "of a car owned) while any is. The dearest-car careers race the dearest car owned; a favourite career races "
             "its car as soon as it owns it. Longest run: races in a row without a purchase while items were left.", ""]
    rows = []
    for i, c in enumerate(careers):
        first, longest, complete, unlocked = figures(c["log"])
        rows.append([i + 1, label(c, car_names), len(c["log"]), first or "never", longest,
                     complete or f"not after {len(c['log'])}", unlocked or "never",
                     sum(e["reward"] for e in c["log"])])
    lines.append(md_table(["career", "car raced", "races run", "first purchase after race", "longest run without a purchase",
                           "catalogue complete after race", "every car unlocked after race", "credits earned"], rows))
    lines += ["", "![Credits over a career](career-credits.png)", ""]
    if careers:
        lines += ["Purchases of career 1:", ""]
        for e in careers[0]["log"]:
            for b in e["bought"]:
                lines.append(f"- after race {e['race']}: {b}")
        lines.append("")

    checks = []
    if careers:
        figs = [figures(c["log"]) for c in careers]
        n = len(figs)
        firsts = [f[0] for f in figs]
        ok = sum(1 for f in firsts if f in (2, 3))
        checks.append(check("career: first purchase after race 2 or 3", ok == n,
                            f"{ok} of {n} careers: " + ", ".join(str(f or "never") for f in firsts)))
        longest = [f[1] for f in figs]
        ok = sum(1 for l in longest if l <= 5)
        checks.append(check("career: never more than 5 races without a purchase", ok == n,
                            f"{ok} of {n} careers; longest " + ", ".join(map(str, longest))))
        completes = [f[2] for f in figs]
        ok = sum(1 for c in completes if c is None or c >= 60)  # not complete at all: longer still
        checks.append(check("career: catalogue complete after >= 60 races", ok == n,
                            f"{ok} of {n} careers: " + ", ".join(str(c or f"not after {races}") for c in completes)))
        unlocked = [f[3] for f in figs]
        ok = sum(1 for u in unlocked if u is not None)
        checks.append(check("career: every locked car unlocked, whichever car is raced", ok == n,
                            f"{ok} of {n} careers: after race " + ", ".join(str(u or "never") for u in unlocked)))
    return lines, checks


def plot(ax, careers, car_names):
    for i, c in enumerate(careers):
        log = c["log"]
        ax.plot([e["race"] for e in log], [e["credits"] for e in log], label=f"{i + 1}: {label(c, car_names)}",
                linestyle="-" if c["kind"] == "dearest" else ":")
        buys = [e for e in log if e["bought"]]
        ax.scatter([e["race"] for e in buys], [e["credits"] for e in buys], s=8)


def economy_lines(cat, md_table):
    """The price list and each track's reward factors, with what a race paid on average."""
    eco = cat.economy
    lines = ["## Economy", "",
             "Prices, unlock rules and each track's reward factors (content/economy.json; stage prices: content/cars.json). "
             "A finished race pays time left x the first factor + health x the second + opponents destroyed x the third; "
             "an unfinished race pays nothing.", ""]
    rows = []
    for t in eco["tracks"]:
        f = t.get("reward", {"timeCredits": 200, "healthCredits": 100, "opponentsCredits": 1000})
        rows.append([t["name"], t["price"], f["timeCredits"], f["healthCredits"], f["opponentsCredits"]])
    lines.append(md_table(["track", "price", "per second left", "per health point", "per opponent destroyed"], rows))
    lines.append("")
    ids = {name: i for i, name in cat.names.items()}
    rows = []
    for c in eco["cars"]:
        u = c.get("unlock")
        rule = f"{u['tracks']} tracks with the {u['masterCar']}" if u else ""
        rows.append([c["name"], c["price"], rule, " / ".join(str(x) for x in cat.stage_costs.get(ids.get(c["name"]), []))])
    lines.append(md_table(["car", "price", "unlocked by", "stages 1 / 2 / 3"], rows))
    total = sum(c["price"] for c in eco["cars"]) + sum(t["price"] for t in eco["tracks"]) + \
        sum(sum(v) for v in cat.stage_costs.values())
    lines += ["", f"The whole catalogue costs {total} credits.", ""]
    return lines
