-- chinook.db: a small music-store database shaped like the public Chinook
-- sample (same table and column names), for the SQL console. Written for
-- Wreckline; the rows are made up. The build turns it into StreamingAssets/chinook.db.

PRAGMA foreign_keys = ON;

BEGIN;

CREATE TABLE media_types (
    MediaTypeId INTEGER PRIMARY KEY,
    Name        NVARCHAR(120)
);

CREATE TABLE genres (
    GenreId INTEGER PRIMARY KEY,
    Name    NVARCHAR(120)
);

CREATE TABLE customers (
    CustomerId INTEGER PRIMARY KEY,
    FirstName  NVARCHAR(40) NOT NULL,
    LastName   NVARCHAR(20) NOT NULL,
    City       NVARCHAR(40),
    State      NVARCHAR(40),
    Country    NVARCHAR(40),
    Email      NVARCHAR(60) NOT NULL
);

CREATE TABLE invoices (
    InvoiceId      INTEGER PRIMARY KEY,
    CustomerId     INTEGER NOT NULL REFERENCES customers (CustomerId),
    InvoiceDate    DATETIME NOT NULL,
    BillingCity    NVARCHAR(40),
    BillingCountry NVARCHAR(40),
    Total          NUMERIC(10, 2) NOT NULL
);

INSERT INTO media_types (MediaTypeId, Name) VALUES
    (1, 'MPEG audio file'),
    (2, 'Protected AAC audio file'),
    (3, 'Protected MPEG-4 video file'),
    (4, 'Purchased AAC audio file'),
    (5, 'AAC audio file');

INSERT INTO genres (GenreId, Name) VALUES
    (1, 'Rock'), (2, 'Jazz'), (3, 'Metal'), (4, 'Alternative & Punk'), (5, 'Blues');

INSERT INTO customers (CustomerId, FirstName, LastName, City, State, Country, Email) VALUES
    (1, 'Marta',   'Quintero', 'Sevilla',   NULL, 'Spain',   'marta.quintero@example.es'),
    (2, 'Louis',   'Tremblay', 'Montréal',  'QC', 'Canada',  'ltremblay@example.ca'),
    (3, 'Aisha',   'Patel',    'Toronto',   'ON', 'Canada',  'apatel@example.ca'),
    (4, 'Jonas',   'Berg',     'Oslo',      NULL, 'Norway',  'jonas.berg@example.no'),
    (5, 'Grace',   'Okafor',   'Vancouver', 'BC', 'Canada',  'grace.okafor@example.ca'),
    (6, 'Diego',   'Ferreira', 'Porto',     NULL, 'Portugal','dferreira@example.pt'),
    (7, 'Hannah',  'Schmidt',  'Berlin',    NULL, 'Germany', 'h.schmidt@example.de'),
    (8, 'Tom',     'Walsh',    'Chicago',   'IL', 'USA',     'tom.walsh@example.com');

INSERT INTO invoices (InvoiceId, CustomerId, InvoiceDate, BillingCity, BillingCountry, Total) VALUES
    (1, 2, '2021-01-03 00:00:00', 'Montréal',  'Canada',   1.98),
    (2, 4, '2021-01-04 00:00:00', 'Oslo',      'Norway',   3.96),
    (3, 8, '2021-01-09 00:00:00', 'Chicago',   'USA',      5.94),
    (4, 1, '2021-01-14 00:00:00', 'Sevilla',   'Spain',    8.91),
    (5, 3, '2021-01-22 00:00:00', 'Toronto',   'Canada',  13.86),
    (6, 7, '2021-02-01 00:00:00', 'Berlin',    'Germany',  0.99),
    (7, 5, '2021-02-02 00:00:00', 'Vancouver', 'Canada',   1.98),
    (8, 6, '2021-02-10 00:00:00', 'Porto',     'Portugal', 3.96);

COMMIT;
