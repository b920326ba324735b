#!/usr/bin/python3
"""Local-time reference for the script time functions' tests, run under the caller's TZ.

Each line of standard input is either
  make Y M D H MI S   -> the seconds of time.mktime((Y, M, D, H, MI, S, 0, 0, -1)), or "error"
  split T             -> "Y M D H MI S" of time.localtime(T)
and is answered with one line.
"""
import sys
import time

for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    try:
        if words[0] == "make":
            y, mo, d, h, mi, s = (int(w) for w in words[1:7])
            print(int(time.mktime((y, mo, d, h, mi, s, 0, 0, -1))))
        elif words[0] == "split":
            t = time.localtime(int(words[1]))
            print(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)
        else:
            print("error")
    except (OverflowError, ValueError):
        print("error")
