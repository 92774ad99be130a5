-- GameDB.sqlite: the game database that ships with Wreckline.
-- The build turns this file into StreamingAssets/GameDB.sqlite; the game copies
-- that file into the player's data folder on first start and works on the copy.
--
-- Format notes (the game's statements rely on them):
--  * Every id, count and amount column has integer affinity: several statements
--    write numbers inside double quotes, which SQLite reads as text and the
--    column's affinity turns back into integers.
--  * cars, tracks and results take Id as INTEGER PRIMARY KEY (the rowid), so
--    inserts without an id get the next one and listings come in id order.
--  * `select *` reads columns by position: keep the column order of each table.

PRAGMA user_version = 2;

BEGIN;

-- The player's account: exactly one row, Id 1.
--   Pos 0 Id, 1 Credits (the balance).
CREATE TABLE users (
    Id      INTEGER PRIMARY KEY,
    Credits INTEGER NOT NULL DEFAULT 0
);

-- The car catalogue, one row per car of the garage's car list, in list order:
-- the car at list position p has Id p + 1 (ids 1..N, no gaps).
--   Pos 0 Id, 1 Name (shown in the garage), 2 Cost (price in credits),
--   3 Bought: 0 on sale, 1 owned, 2 locked.
CREATE TABLE cars (
    Id     INTEGER PRIMARY KEY,
    Name   TEXT    NOT NULL,
    Cost   INTEGER NOT NULL DEFAULT 0,
    Bought INTEGER NOT NULL DEFAULT 0
);

-- The track catalogue, one row per raceable track, in the order of the track
-- drop-down: position i is Id i + 1 (ids 1..M, no gaps). Ownership comes before
-- the price here, the reverse of cars.
--   Pos 0 Id, 1 Name, 2 Bought (0 not owned, non-zero owned), 3 Cost.
CREATE TABLE tracks (
    Id     INTEGER PRIMARY KEY,
    Name   TEXT    NOT NULL,
    Bought INTEGER NOT NULL DEFAULT 0,
    Cost   INTEGER NOT NULL DEFAULT 0
);

-- One row per completed race. AUTOINCREMENT: ids keep growing even after the
-- start-up trim deletes the newest row, so a lower id is always an older result.
CREATE TABLE results (
    Id            INTEGER PRIMARY KEY AUTOINCREMENT,
    UserId        INTEGER NOT NULL DEFAULT 1,
    TrackId       INTEGER NOT NULL,
    CarId         INTEGER NOT NULL,
    TimeRemaining INTEGER NOT NULL,  -- s left on the race clock
    Health        INTEGER NOT NULL,  -- %, 0 to 100
    DestroyedCars INTEGER NOT NULL
);
CREATE INDEX results_by_track ON results (TrackId);

-- Performance stages bought, one row per car and stage (stages 1..3, bought in
-- order); no row: not bought. Prices and what a stage does are in content/cars.json.
-- Files placed before this table existed get it, empty, at the next start.
CREATE TABLE stages (
    CarId INTEGER NOT NULL,  -- the cars table's Id
    Stage INTEGER NOT NULL,  -- 1, 2, 3
    PRIMARY KEY (CarId, Stage)
);

-- Score table kept for the legacy score operations.
CREATE TABLE Ranking (
    PlayerId INTEGER PRIMARY KEY,
    Name     TEXT    NOT NULL DEFAULT '',
    Score    INTEGER NOT NULL DEFAULT 0
);

-- Starting balance: none. The cheapest item costs more than one race on the first
-- track pays, so the first purchase needs two finished races.
INSERT INTO users (Id, Credits) VALUES (1, 0);

-- Prices: content/economy.json holds them, with the unlock rules and the reward
-- of each track; the game writes its prices over these at every start, so they
-- must only agree with it here for a new file (a test checks that they do).

-- Cars. Locked cars unlock (become on sale) once their master car has stored
-- results on the number of different tracks content/economy.json gives.
-- The names are the ones the garage shows (content/cars.json, car number = Id - 1).
--   Id Name           Bought
--   1  Rustler        owned   the starter car
--   2  Hornet         on sale light and quick
--   3  Juggernaut     on sale heavy rammer
--   4  Ironclad GT    locked
--   5  Viper Strike   locked
--   6  Nightfang      locked
INSERT INTO cars (Id, Name, Cost, Bought) VALUES
    (1, 'Rustler',          0, 1),
    (2, 'Hornet',       19000, 0),
    (3, 'Juggernaut',   21000, 0),
    (4, 'Ironclad GT',  30000, 2),
    (5, 'Viper Strike', 34000, 2),
    (6, 'Nightfang',    37500, 2);

-- Tracks, in drop-down order; each has its own race scene.
--   Id Name              Bought
--   1  Dockyard Loop     owned   short harbour circuit, the first race
--   2  Quarry Run        no      dusty pit with a long downhill
--   3  Neon Overpass     no      night city flyovers
--   4  Scrapyard Sprint  no      tight turns between wreck stacks
INSERT INTO tracks (Id, Name, Bought, Cost) VALUES
    (1, 'Dockyard Loop',    1,     0),
    (2, 'Quarry Run',       0, 13600),
    (3, 'Neon Overpass',    0, 24500),
    (4, 'Scrapyard Sprint', 0, 29000);

COMMIT;
