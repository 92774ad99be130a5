"""Careers for scripts/balance: the `average` driver plays the garage economy from a
fresh database, race after race, and buys what it wants as soon as it can pay for it.

What the player does, race by race:
- The car: a "dearest" player races the dearest car owned; a "favourite" player races
  one chosen car as soon as it owns it (the dearest owned before). A player who wants a
  locked car (the favourite, a dearer car for the dearest-car player, or any car once
  nothing else is left to want) does what its lock message says: races the master car
  on an owned track that car hasn't finished yet.
- The track: a track the car hasn't raced yet is tried first (the newest, dearest
  purchase); after that, the owned track whose races with this car paid best on
  average so far, and every fifth race of the car the owned track it has raced least
  (a player comes back to a track now and then, so one bad race doesn't rule it out).
- After the race it looks at the garage (which applies the unlock rule to the cars it
  shows) and buys the cheapest useful item it can afford, again and again while it can.
  Useful: a track it doesn't own; the car it will race (its favourite; for the
  dearest-car player, any car dearer than the one it races); the next performance stage
  of the car it races, which the garage then chooses for the next race. A favourite
  player saves for its car: until it owns it, only tracks and that car are useful. Once
  nothing useful is left to buy, everything left is (completing the collection).
Prices come from the database (the game writes content/economy.json's into it at
start-up), stage prices from content/cars.json, the unlock rules from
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
    """Every item left to buy: (price, kind, label, sql steps, car id or None)."""
    out = [(c[2], "car", c[1], [("UPDATE cars SET Bought = 1 WHERE Id = ?", (c[0],))], c[0]) for c in cars if c[3] == 0]
    out += [(t[3], "track", t[1], [("UPDATE tracks SET Bought = 1 WHERE Id = ?", (t[0],))], None) for t in tracks if not t[2]]
    for c in cars:
        if c[3] != 1:
            continue
        n = stages.get(c[0], 0)
        costs = cat.stage_costs.get(c[0], [])
        if n < len(costs):
            out.append((costs[n], "stage", f"{c[1]} stage {n + 1}",
                        [("INSERT INTO stages (CarId, Stage) VALUES (?, ?)", (c[0], n + 1))], c[0]))
    return sorted(out, key=lambda o: (o[0], o[1], o[2]))


class Player:
    """What one career's player wants and remembers: which car it races, what it finds
    useful, and what each car earned on each track (unfinished races included)."""

    def __init__(self, favourite=None):
        self.favourite = favourite
        self.paid = {}  # (car id, track id) -> rewards

    def car(self, cars):
        owned = [c for c in cars if c[3] == 1]
        if any(c[0] == self.favourite for c in owned):
            return self.favourite
        return max(owned, key=lambda c: (c[2], c[0]))[0]

    def wants_car(self, car, raced, cars):
        """A car it would race instead of the one it races."""
        if self.favourite is not None:
            return car[0] == self.favourite
        price = next(c[2] for c in cars if c[0] == raced)
        return car[2] > price

    def useful(self, offer, raced, cars):
        kind, car_id = offer[1], offer[4]
        if kind == "track":
            return True
        if kind == "car":
            return self.wants_car(next(c for c in cars if c[0] == car_id), raced, cars)
        saving = self.favourite is not None and raced != self.favourite
        return car_id == raced and not saving

    def wanted(self, cat, cars, tracks, stages):
        """Items left that it wants, bought or not: offers it finds useful and the locked cars it would race."""
        raced = self.car(cars)
        items = [o for o in _offers(cat, cars, tracks, stages) if self.useful(o, raced, cars)]
        locked = [c for c in cars if c[3] == 2 and self.wants_car(c, raced, cars)]
        return items, locked

    def next_race(self, db, cat, cars, tracks, stages):
        """(car id, track id) of the next race."""
        owned_tracks = [t for t in tracks if t[2]]
        items, locked = self.wanted(cat, cars, tracks, stages)
        if not items and not locked:
            locked = [c for c in cars if c[3] == 2]  # nothing else to want: the whole collection
        for c in sorted(locked, key=lambda c: (c[2], c[0])):
            master, _ = cat.unlocks[c[0]]
            done = {row[0] for row in db.execute("SELECT DISTINCT TrackId FROM results WHERE CarId = ?", (master,))}
            todo = [t for t in owned_tracks if t[0] not in done]
            if todo and any(m[0] == master and m[3] == 1 for m in cars):
                return master, self.track(master, todo)
        car = self.car(cars)
        return car, self.track(car, owned_tracks)

    def track(self, car, owned_tracks):
        runs = {t[0]: self.paid.get((car, t[0]), []) for t in owned_tracks}
        new = [t for t in owned_tracks if not runs[t[0]]]
        if new:
            return max(new, key=lambda t: (t[3], t[0]))[0]
        if (sum(len(r) for r in runs.values()) + 1) % 5 == 0:  # now and then, another go on the one raced least
            return min(owned_tracks, key=lambda t: (len(runs[t[0]]), -t[3], -t[0]))[0]
        return max(owned_tracks, key=lambda t: (sum(runs[t[0]]) / len(runs[t[0]]), t[0]))[0]

    def shop(self, cat, cars, tracks, stages, credits):
        """The cheapest useful item it can afford, or None."""
        raced = self.car(cars)
        items, locked = self.wanted(cat, cars, tracks, stages)
        if not items and not locked:
            items = _offers(cat, cars, tracks, stages)  # nothing useful left: complete the collection
        return next((o for o in items if o[0] <= credits), None)


def _choose_stage(folder, car_id, stage):
    """The garage chooses a bought stage for the car it was bought for (its stored setting)."""
    path = Path(folder) / "settings.json"
    settings = json.loads(path.read_text()) if path.exists() else {}
    settings[f"{car_id - 1}_PerformanceStage"] = stage
    path.write_text(json.dumps(settings, indent=2) + "\n")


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
    player = Player(favourite)
    log = []
    try:
        for race in range(1, races + 1):
            if race == 1:
                car, track = 1, 1  # a fresh database: the starter car on the first track
            else:
                db = sqlite3.connect(path)
                car, track = player.next_race(db, cat, *_state(db)[1:])
                db.close()
            r = run_race(track, car - 1, seed * 1000 + race, folder)
            player.paid.setdefault((car, track), []).append(r["reward"])
            db = sqlite3.connect(path)
            opened = _unlock(db, cat)
            bought = []
            while True:
                credits, cars, tracks, stages = _state(db)
                item = player.shop(cat, cars, tracks, stages, credits)
                if item is None or not _buy(db, item[0], item[3]):
                    break
                if item[1] == "stage":
                    _choose_stage(folder, item[4], stages.get(item[4], 0) + 1)
                bought.append(f"{item[1]}: {item[2]} ({item[0]})")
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


def run_all(pool, run_race, cat, dearest, favourites, races, per_favourite=1):
    """`dearest` careers and `per_favourite` favourite careers per car in `favourites`
    (garage positions), run on the thread pool; a list of {kind, favourite, seed, log}."""
    plans = [("dearest", None, s) for s in range(1, dearest + 1)]
    plans += [("favourite", f, 100 + 10 * k + f) for k in range(per_favourite) for f in favourites]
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
             "From a fresh database. The dearest-car careers race the dearest car owned; a favourite career races its "
             "car as soon as it owns it. A player who wants a locked car races its master car on a track that car hasn't "
             "finished. Each car tries a track it hasn't raced, then races the owned track that paid it best on average so far, "
             "every fifth race the one it has raced least. "
             "After each race the garage applies the unlock rule and the player buys the cheapest useful item it can "
             "afford while there is one (a track; the car it will race; the next stage of the car it races, chosen for "
             "the next race; a favourite player saves for its car), and the rest of the catalogue once nothing useful is "
             "left. Longest run: races in a row without a purchase while items were left.", ""]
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
        # not complete at all: longer still, once the career ran 60 races
        ok = sum(1 for c, k in zip(completes, careers) if (c or len(k["log"])) >= 60)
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


def economy_lines(cat, md_table, check, results=(), track_ids=None):
    """The price list and each track's reward factors, with what a race paid the average
    driver there (all cars, unfinished races included; `track_ids`: track name -> id of
    the results); its lines and its target check."""
    eco = cat.economy
    lines = ["## Economy", "",
             "Prices, unlock rules and each track's reward factors (content/economy.json; stage prices: content/cars.json). "
             "A finished race pays time left x the first factor + health x the second + opponents destroyed x the third; "
             "an unfinished race pays nothing.", ""]
    track_ids = track_ids or {}
    pay = {}
    rows = []
    for i, t in enumerate(eco["tracks"]):
        f = t.get("reward", {"timeCredits": 200, "healthCredits": 100, "opponentsCredits": 1000})
        rs = [r["reward"] for r in results if r["driver"] == "average" and r["track"] == track_ids.get(t["name"], i + 1)]
        pay[t["name"]] = sum(rs) / len(rs) if rs else None
        rows.append([t["name"], t["price"], f["timeCredits"], f["healthCredits"], f["opponentsCredits"],
                     "" if pay[t["name"]] is None else f"{pay[t['name']]:.0f}"])
    lines.append(md_table(["track", "price", "per second left", "per health point", "per opponent destroyed",
                           "average's mean reward"], rows))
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

    checks = []
    paid = sorted(((t["price"], pay[t["name"]], t["name"]) for t in eco["tracks"] if pay[t["name"]] is not None))
    if len(paid) > 1:
        ok = all(a[1] < b[1] for a, b in zip(paid, paid[1:]) if a[0] < b[0])
        checks.append(check("average: a dearer track pays more (mean reward)", ok,
                            ", ".join(f"{name} {p:.0f}" for _, p, name in paid)))
    return lines, checks
