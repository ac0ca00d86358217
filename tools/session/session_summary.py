#!/usr/bin/env python3
"""The summary of a played session from its logs (./dev play prints it at the end).

    tools/session/session_summary.py CLIENT_LOG SERVER_LOG [DATA_DIR] [RSS_LOG]

CLIENT_LOG holds what the client said (standard output and error), SERVER_LOG the stand-in game
server's log, DATA_DIR the client's data folder (the level it recorded) and RSS_LOG lines of
"<seconds> <resident kB>" sampled while the client ran. It prints the requests sent by command id,
the replies the client handled, the tasks handed in, the level reached, the client's memory once the
session has gone round once and at the end, and every error line; the exit code is 1 when there is an
error or the memory grew by more than a tenth after that.

The memory is measured from the first shot of the session's second round (the scripts name a round's
shots NAME-ROUND), or after one minute when it has none: each window's pictures and lists take their
room the first time the window opens and keep it, so only what grows while the rounds repeat is a leak.
"""

import collections
import os
import re
import sys

# Lines that never show in a sound session, and where they come from.
CLIENT_ERRORS = [
    "package data err.",
    "this cmdid is not exist",
    "no window installed",
    "the script's wait for",
    "runtime error:",
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    # the art the session plays on lacks what a window asked for
    "picture not found",
    "sprite sheet not readable",
    "sprite frame not found",
]
SERVER_ERRORS = ["no answer to "]
MEMORY_GROWTH = 0.10


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []


def by_command(counter):
    return ", ".join("0x%04X x%d" % (cmd, n) for cmd, n in sorted(counter.items()))


def second_round(client_lines):
    """The time of the session's first shot of a second round, or None."""
    for line in client_lines:
        m = re.match(r"game-desktop: shot \S*-2\.png at ([0-9.]+) s$", line.strip())
        if m:
            return float(m.group(1))
    return None


def memory(rss_lines, since=None):
    """(what the first figure is, its kB, kB at the end) of the samples from `since` seconds on (one
    minute when None), or None."""
    samples = []
    for line in rss_lines:
        words = line.split()
        if len(words) == 2 and words[0].isdigit() and words[1].isdigit():
            samples.append((int(words[0]), int(words[1])))
    if not samples:
        return None
    if since is not None:
        kb = next((kb for s, kb in samples if s >= since), None)
        if kb is not None:
            return "once the session went round (%d s)" % since, kb, samples[-1][1]
    minute = next((kb for s, kb in samples if s >= 60), samples[0][1])
    return "after one minute", minute, samples[-1][1]


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    client, server = read(argv[1]), read(argv[2])
    data = argv[3] if len(argv) > 3 else ""
    rss = read(argv[4]) if len(argv) > 4 else []

    requests = collections.Counter()
    handed_in = []
    level = None
    for line in server:
        m = re.match(r"recv 0x([0-9A-F]{4}) ", line)
        if m:
            requests[int(m.group(1), 16)] += 1
        m = re.match(r"send 0xF608 .*: task=(\d+) result=0", line)
        if m:
            handed_in.append(m.group(1))
        m = re.match(r"send 0xF231 .*: level=(\d+)", line)
        if m:
            level = m.group(1)
    replies = collections.Counter()
    for line in client:
        m = re.match(r"head->cmdid == ([0-9a-f]+)$", line.strip())
        if m:
            replies[int(m.group(1), 16)] += 1
    recorded = read(os.path.join(data, "playerLevelRecord")) if data else []
    if recorded and recorded[0].strip().isdigit():
        level = recorded[0].strip()

    errors = collections.Counter()
    for lines, fragments in ((client, CLIENT_ERRORS), (server, SERVER_ERRORS)):
        for line in lines:
            for f in fragments:
                if f in line:
                    errors[line.strip()[:160]] += 1

    print("session summary")
    print("  requests sent: %d (%s)" % (sum(requests.values()), by_command(requests)))
    print("  replies handled: %d (%s)" % (sum(replies.values()), by_command(replies)))
    tasks = collections.Counter(handed_in)
    print("  tasks handed in: %d (%s)" % (len(handed_in), ", ".join("%s x%d" % t for t in sorted(tasks.items()))))
    print("  level reached: %s" % (level or "unchanged"))
    grown = False
    mem = memory(rss, second_round(client))
    if mem:
        when, first, end = mem
        growth = (end - first) / first if first else 0.0
        grown = growth > MEMORY_GROWTH
        print("  memory: %d kB %s, %d kB at the end (%+.1f %%)%s" %
              (first, when, end, 100 * growth, " - grew by more than a tenth" if grown else ""))
    if errors:
        print("  errors: %d" % sum(errors.values()))
        for line, n in errors.most_common():
            print("    x%d %s" % (n, line))
    else:
        print("  errors: none")
    return 1 if errors or grown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
