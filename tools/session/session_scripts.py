#!/usr/bin/env python3
"""Writes the desktop scripts of a play session against the stand-in's session scenario.

    tools/session/session_scripts.py [OUT_DIR]    (default: desktop/scripts)

writes session.script (about ten minutes: the login, the opening, the sample task chain done by the
task tracker's automatic doing, then rounds of the windows, the world map, a death and the daily
task until the time is up), session_short.script (about 90 seconds: the login, the chain's first
task with its level-up and one round of the windows) and task_chain.script (the login and the chain
from 初入江湖 to 采药救人's hand-in, 洞窟试炼 listed next).

The scripts wait on the client's own log lines (a script's "wait" line) wherever the game decides the
pace: the world's arrival, a line box of the NPC dialog, a reply of the server. Places are device
pixels of the 800 x 480 frame, from the top left, where the controls are when the windows lay out
the sample art (build/<kind>/sample-art, which ./dev play and the session tests search); the
stand-ins of 64 x 64 for missing pictures lay the windows out elsewhere. SESSION_TAP_SHOTS=1 writes
a shot before each tap, for finding places when a layout moves.
"""

import os
import sys

# Rounds after the chain: each takes about two minutes, so that ./dev play's ten minutes end inside
# them on any machine.
SESSION_ROUNDS = 8

# The client's log lines the waits look for.
OPENING = "in openningAni init()"
HAND_OVER = "run tp ani"  # the opening's teleport onto the player
LINE_SHOWN = "qzCNpcTalkWnd::init() time load picture"  # a line of the NPC line box
MAP_BUILT = "MapManagerLayer::ReplaceMap"  # a change of map built
# A reply comes at once; its wait's limit leaves room for a loaded machine running the sanitizer build or
# the arm64 build under an emulator (a wait ends as soon as its line comes, so a long limit costs nothing).
REPLY_LIMIT = 20


def reply(cmd):
    """The dispatcher's line for a reply or push received."""
    return "head->cmdid == %x" % cmd


# Places.
LOGIN_BUTTON = (400, 355)
SKIP_OPENING = (650, 70)
TRACKER_MAIN = (96, 184)  # the tracker's first row: the main task
TRACKER_DAILY = (96, 232)  # its second row: the daily task
LINE_BOX = (400, 240)  # the line box takes a touch anywhere
TASK_BUTTON = (75, 340)  # the task page's accept or hand-in button
SKILL = (693, 443)  # the first skill slot
PLAYER_ICON = (27, 20)  # the status block's portrait opens the character window
WINDOW_TABS = [(175, 69), (264, 69), (352, 69), (441, 69)]  # property, bag, talent, meridian
WINDOW_CLOSE = (700, 57)
FIRST_CELL = (451, 144)
TIPS_USE = (337, 191)
TIPS_AWAY = (650, 425)  # an empty place of the window: the tips close, the window stays
SHOP_BUTTON = (719, 95)
SHOP_FIRST_GOODS = (350, 175)
BUY_CONFIRM = (590, 300)
CHAT_BUTTON = (242, 430)
CHAT_INPUT = (222, 431)
CHAT_SEND = (551, 446)
CHAT_CLOSE = (636, 88)
MAP_CORNER = (771, 25)
MINI_MAP_PICTURE = (458, 181)
REGION_PAGE = (505, 390)
REGION_FIELD = (160, 312)  # 黑风岭's region
STRONG_MONSTER = (250, 180)  # 121022 of the session scenario, seen from the field's entry
REVIVE_HERE = (485, 292)


class Script:
    """Lines of a script at a running time; waits keep the times apart from the game's pace."""

    def __init__(self, scenario, about):
        self.t = 0.0
        self.lines = ["# run: scenario=%s" % scenario]
        self.lines += ["# " + line for line in about]
        self.lines.append("# Written by tools/session/session_scripts.py; change that and run it again.")

    def comment(self, text):
        self.lines.append("# " + text)

    def at(self, dt):
        self.t += dt
        return "%.2f" % self.t

    def tap(self, place, dt=0.5):
        x, y = place
        if os.environ.get("SESSION_TAP_SHOTS"):  # what each tap meets, for finding places
            self.taps = getattr(self, "taps", 0) + 1
            self.lines.append("%s shot tap-%03d" % (self.at(dt - 0.05), self.taps))
            dt = 0.05
        self.lines.append("%s down 1 %d %d" % (self.at(dt), x, y))
        self.lines.append("%s up 1 %d %d" % (self.at(0.1), x, y))

    def wait(self, text, limit, dt=0.1):
        self.lines.append("%s wait %g %s" % (self.at(dt), limit, text))

    def type(self, text, dt=0.3):
        self.lines.append("%s type %s" % (self.at(dt), text))

    def shot(self, name, dt=0.3):
        self.lines.append("%s shot %s" % (self.at(dt), name))

    def pause(self, dt):
        self.t += dt

    def exit(self, dt=1.0):
        self.lines.append("%s exit" % self.at(dt))

    def text(self):
        return "\n".join(self.lines) + "\n"


# --- steps ---


def login(s):
    s.comment("The login road: the login button, the enter button, the opening of a first entry skipped.")
    s.tap(LOGIN_BUTTON, 1.0)
    s.tap(LOGIN_BUTTON, 2.9)
    s.wait(OPENING, 40)
    s.tap(SKIP_OPENING, 1.5)
    s.wait(HAND_OVER, 20)
    s.shot("world", 2.5)


def npc_task(s, name, segments, arrive_limit, accept):
    """At an NPC: its line box (walked to by the tracker), the lines tapped through, the task page's
    button and the server's answer."""
    s.wait(LINE_SHOWN, arrive_limit)
    for _ in range(segments - 1):
        s.tap(LINE_BOX, 0.8)
        s.wait(LINE_SHOWN, 10)
    s.tap(LINE_BOX, 0.8)
    s.shot(name, 0.8)
    s.tap(TASK_BUTTON, 0.2)
    s.wait(reply(0xF602 if accept else 0xF608), REPLY_LIMIT)


def first_task(s):
    s.comment("初入江湖: the tracker walks to 村长, the task is accepted and walked on to 铁匠王 (talk), handed in.")
    s.tap(TRACKER_MAIN, 0.5)
    npc_task(s, "accept-17001", 2, 40, True)
    npc_task(s, "hand-in-17001", 1, 60, False)
    s.wait(reply(0xF231), REPLY_LIMIT)
    s.shot("level-up", 1.0)


def chain(s):
    first_task(s)
    s.comment("山贼横行: accepted at 铁匠王, five bandits on 黑风岭 by automatic fighting, handed in at the village.")
    s.tap(TRACKER_MAIN, 1.5)
    npc_task(s, "accept-17002", 2, 40, True)
    npc_task(s, "hand-in-17002", 2, 180, False)
    s.comment("采药救人: accepted at 药婆婆, three herbs gathered on 黑风岭, handed in; 洞窟试炼 is listed next.")
    s.tap(TRACKER_MAIN, 1.5)
    npc_task(s, "accept-17003", 2, 40, True)
    npc_task(s, "hand-in-17003", 2, 180, False)
    s.shot("chain-done", 1.5)


def bag(s, n):
    s.comment("The bag: the character window from the portrait, a potion used from its tips.")
    s.tap(PLAYER_ICON, 1.0)
    s.tap(WINDOW_TABS[1], 0.8)
    s.tap(FIRST_CELL, 0.5)
    s.tap(TIPS_USE, 0.6)
    s.wait(reply(0xF402), REPLY_LIMIT)
    s.shot("potion-%d" % n, 0.3)
    s.tap(TIPS_AWAY, 0.4)
    s.tap(WINDOW_CLOSE, 0.4)


def shop(s, n):
    s.comment("The shop: one potion bought on the yuanbao tab.")
    s.tap(SHOP_BUTTON, 0.8)
    s.tap(SHOP_FIRST_GOODS, 1.0)
    s.tap(BUY_CONFIRM, 0.6)
    s.wait(reply(0xF401), REPLY_LIMIT)
    s.shot("bought-%d" % n, 0.3)
    s.tap(WINDOW_CLOSE, 0.4)


def character(s, n):
    s.comment("The character window: its property and bag tabs (talents and meridians open at higher levels).")
    s.tap(PLAYER_ICON, 0.8)
    s.shot("character-%d" % n, 0.8)
    s.tap(WINDOW_TABS[1], 0.3)
    s.tap(WINDOW_TABS[0], 0.5)
    s.tap(WINDOW_CLOSE, 0.4)


def chat(s, n):
    s.comment("Chat: a line typed and sent from the chat window.")
    s.tap(CHAT_BUTTON, 0.8)
    s.tap(CHAT_INPUT, 0.6)
    s.type("大家好，第%d轮" % n)
    s.tap(CHAT_SEND, 0.3)
    s.wait(reply(0xF110), REPLY_LIMIT)
    s.shot("chat-%d" % n, 0.3)
    s.tap(CHAT_CLOSE, 0.4)


def mini_map(s, n):
    s.comment("The mini map: a walk from its picture, then the region page's 黑风岭 (a change of map).")
    s.tap(MAP_CORNER, 0.8)
    s.tap(MINI_MAP_PICTURE, 0.6)
    s.tap(REGION_PAGE, 0.8)
    s.tap(REGION_FIELD, 0.6)
    s.wait(MAP_BUILT, 30)
    s.shot("field-%d" % n, 2.0)


def death(s, n):
    s.comment("A death: the field's strongest monster, two blows and its answers; the revive in place.")
    s.tap(STRONG_MONSTER, 1.0)
    s.tap(SKILL, 1.5)
    s.tap(SKILL, 1.5)
    s.tap(SKILL, 1.5)
    s.shot("dead-%d" % n, 1.0)
    s.tap(REVIVE_HERE, 0.5)
    s.wait(reply(0xF704), REPLY_LIMIT)


def daily(s, n):
    s.comment("The daily hunt: accepted at 日常使者, ten wolves on 黑风岭 by automatic fighting, handed in; it comes back.")
    s.tap(TRACKER_DAILY, 1.0)
    npc_task(s, "accept-daily-%d" % n, 2, 60, True)
    npc_task(s, "hand-in-daily-%d" % n, 2, 240, False)


def windows_round(s, n):
    bag(s, n)
    shop(s, n)
    character(s, n)
    chat(s, n)
    mini_map(s, n)
    death(s, n)


# --- the scripts ---


def session():
    s = Script("session.scenario", [
        "A whole play session (./dev play runs it for ten minutes): the login, the opening, the sample task",
        "chain by the task tracker's automatic doing, then rounds of the bag, the shop, the character",
        "window, chat, the mini map and its world map, a death and revive, and the daily hunt."])
    login(s)
    chain(s)
    for n in range(1, SESSION_ROUNDS + 1):
        windows_round(s, n)
        daily(s, n)
    s.exit()
    return s


def session_short():
    s = Script("session.scenario", [
        "About 90 seconds of the session: the login, the opening, 初入江湖 with its level-up, then one",
        "round of the bag, the shop, the character window, chat, the mini map's change to 黑风岭 and a death."])
    login(s)
    first_task(s)
    windows_round(s, 1)
    s.exit()
    return s


def task_chain():
    s = Script("session.scenario", [
        "The sample task chain from its first task, done by the task tracker's automatic doing with the",
        "dialogs' taps only: 初入江湖 (a talk and a level), 山贼横行 (five bandits), 采药救人 (three herbs)."])
    login(s)
    chain(s)
    s.exit()
    return s


SCRIPTS = {"session.script": session, "session_short.script": session_short, "task_chain.script": task_chain}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "desktop", "scripts")
    for name, make in SCRIPTS.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(make().text())


if __name__ == "__main__":
    main()
