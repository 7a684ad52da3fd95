#!/usr/bin/python3
"""Stands in for calc_bridge.py where the test needs a LibreOffice that misbehaves.
Started as "calc_standin.py MODE LOG"; MODE is the connect string's first word:
  answer   answers every request: ok, and for "get" two rows of a number, a text and a blank
  hang     reads the requests and never answers
  die      ends at the first request
  cannot   ends at once as the bridge does on a machine without python3-uno
  stale    answers every request twice, first with an id that is not the request's
  once     hangs in the first process started with this LOG, answers in the next ones
Every request line is appended to LOG.
"""

import json
import os
import sys


def main():
    mode, log = sys.argv[1].split(" ", 1)
    if mode == "cannot":
        return 3
    if mode == "once":
        mode = "answer" if os.path.exists(log) else "hang"
    for line in sys.stdin:
        with open(log, "a") as f:
            f.write(line)
        request = json.loads(line)
        if mode == "die":
            return 1
        if mode == "hang":
            continue
        reply = {"id": request["id"], "ok": True}
        if request["op"] == "get":
            reply["rows"] = [[1.5, "ENEL", ""], [-2.0, "09:10", ""]]
        if mode == "stale":
            sys.stdout.write(json.dumps({"id": request["id"] - 1, "ok": False}) + "\n")
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
