#!/usr/bin/env python3
"""The session summary's memory check: measured from the first shot of the second round, so that the
room each window takes when it first opens is not counted as growth, while growth during the rounds is."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "tools", "session"))
import session_summary  # noqa: E402


def shot(name, at):
    return "game-desktop: shot build/release/play/shots/%s.png at %.1f s" % (name, at)


ROUNDS = [shot("world", 9.0), shot("accept-17002", 30.0), shot("potion-1", 120.0), shot("potion-2", 250.0),
          shot("hand-in-daily-2", 400.0)]


def rss(*points):
    return ["%d %d" % p for p in points]


class MemoryCheck(unittest.TestCase):
    def summarise(self, client, rss_lines):
        with tempfile.TemporaryDirectory() as d:
            paths = {}
            for name, lines in (("client.log", client), ("server.log", []), ("rss.log", rss_lines)):
                paths[name] = os.path.join(d, name)
                with open(paths[name], "w", encoding="utf-8") as f:
                    f.write("\n".join(lines) + "\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = session_summary.main(["summary", paths["client.log"], paths["server.log"], d,
                                             paths["rss.log"]])
            return code, next(line for line in out.getvalue().splitlines() if "memory:" in line)

    def test_cases(self):
        cases = [
            # The windows' first opening after one minute, then flat: not a leak.
            ("filled in the first round", ROUNDS, rss((60, 130000), (180, 143800), (255, 143800), (600, 143800)),
             0, "143800 kB once the session went round (250 s), 143800 kB at the end (+0.0 %)"),
            # Growing on through the rounds.
            ("growing in the rounds", ROUNDS, rss((60, 67000), (255, 68000), (600, 76000)),
             1, "68000 kB once the session went round (250 s), 76000 kB at the end (+11.8 %) - grew"),
            # No second round (a short session): one minute, as before.
            ("no second round", ROUNDS[:3], rss((5, 50000), (60, 60000), (90, 67000)),
             1, "60000 kB after one minute, 67000 kB at the end (+11.7 %) - grew"),
            # The run ended before a sample after the marker: one minute.
            ("no sample after the marker", ROUNDS, rss((60, 60000), (240, 61000)),
             0, "60000 kB after one minute, 61000 kB at the end"),
        ]
        for name, client, samples, code, shown in cases:
            with self.subTest(name):
                got, line = self.summarise(client, samples)
                self.assertEqual(got, code, line)
                self.assertIn(shown, line)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
