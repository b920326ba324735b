#!/usr/bin/python3
"""The statements a script's walk over "Towary" makes, run by Python's sqlite3 on the same file with
the program's settings: the ids of the table, then record after record read by its id (and, for
"update", written back with its quantity raised by one, each write committed alone).
Prints the walk's time in ms and the sum of the quantities it read.
"dates" BASE: the same walk in one read transaction (as the program's walk holds one), its date
column converted by sqlite3 as it reads it, to the instant of the local time (as the program reads
its date columns); the sum is that of (instant - BASE) // 3600. "dates-scan" BASE: the same dates
read by one SELECT over the table."""
import sqlite3
import sys
import time
from datetime import datetime

path, mode = sys.argv[1], sys.argv[2]
dates = mode.startswith("dates")
if dates:
    base = int(sys.argv[3])
    sqlite3.register_converter("DATETIME", lambda text: datetime.fromisoformat(text.decode()).timestamp())
con = sqlite3.connect(path, isolation_level=None, detect_types=sqlite3.PARSE_DECLTYPES if dates else 0)
con.execute("PRAGMA journal_mode=DELETE")
con.execute("PRAGMA synchronous=FULL")
con.execute("PRAGMA cache_size=-1024")
ID = '"XYZIDX8925INDEKSXYZ"'
start = time.perf_counter()
if mode == "dates-scan":
    total = sum((int(row[4]) - base) // 3600 for row in con.execute('SELECT * FROM "Towary"'))
else:
    if dates:
        con.execute("BEGIN")
    ids = [row[0] for row in con.execute(f'SELECT {ID} FROM "Towary"')]
    total = 0
    for i in ids:
        row = con.execute(f'SELECT * FROM "Towary" WHERE {ID} = ?', (i,)).fetchone()
        if dates:
            total += (int(row[4]) - base) // 3600
            continue
        total += row[1]
        if mode == "update":
            con.execute(f'UPDATE "Towary" SET "nazwa" = ?, "ilosc" = ?, "data" = ?, "cena" = ?, "kiedy" = ? WHERE {ID} = ?',
                        (row[0], row[1] + 1, row[2], row[3], row[4], i))
    if dates:
        con.execute("COMMIT")
took = (time.perf_counter() - start) * 1000.0
print(f"{took:.1f} {total}")
