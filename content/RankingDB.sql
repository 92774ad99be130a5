-- RankingDB.sqlite: the legacy score list (a typed name, a score and when it was
-- stored). The build turns this file into StreamingAssets/RankingDB.sqlite.
-- Columns are read by position: 0 PlayerId, 1 Name, 2 Score, 3 Date.

BEGIN;

CREATE TABLE Ranking (
    PlayerId INTEGER PRIMARY KEY,
    Name     TEXT    NOT NULL DEFAULT '',
    Score    INTEGER NOT NULL DEFAULT 0,
    -- ISO 8601 UTC time of insertion, to the millisecond, so rows order by when
    -- they were stored.
    Date     TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now'))
);

COMMIT;
