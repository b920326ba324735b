#!/usr/bin/python3
"""The statements a script's walk over "Towary" makes, run by Python's sqlite3 on the same file with
the program's settings: the ids of the table, then record after record read by its id (and, for
"update", written back with its quantity raised by one, each write committed alone).
Prints the walk's time in ms and the sum of the quantities it read."""
import sqlite3
import sys
import time

path, mode = sys.argv[1], sys.argv[2]
con = sqlite3.connect(path, isolation_level=None)
con.execute("PRAGMA journal_mode=DELETE")
con.execute("PRAGMA synchronous=FULL")
con.execute("PRAGMA cache_size=-1024")
ID = '"XYZIDX8925INDEKSXYZ"'
start = time.perf_counter()
ids = [row[0] for row in con.execute(f'SELECT {ID} FROM "Towary"')]
total = 0
for i in ids:
    row = con.execute(f'SELECT * FROM "Towary" WHERE {ID} = ?', (i,)).fetchone()
    total += row[1]
    if mode == "update":
        con.execute(f'UPDATE "Towary" SET "nazwa" = ?, "ilosc" = ?, "data" = ?, "cena" = ?, "kiedy" = ? WHERE {ID} = ?',
                    (row[0], row[1] + 1, row[2], row[3], row[4], i))
took = (time.perf_counter() - start) * 1000.0
print(f"{took:.1f} {total}")
