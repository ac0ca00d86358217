#pragma once
// Handlers of the world pushes: who is around the own player on the map. They act on the map
// layer's unit registry: other players enter view with their pets, monsters appear, units step,
// walk server paths, change PK mode, sit down, stand up and leave. While a map change is pending the
// players and monsters announced are kept aside (copies) for the map being built. The arena robot
// (ids from 0x40000000) is handed to the map layer with "COMPETIVE_FIGHT" and never put on the map here.
//
// Each takes the receive buffer whose front holds the whole packet, removes it and returns its
// length, or -1 when it is not complete yet; without a map layer it changes nothing. Everything
// decoded is used as data: ids only look the registry up, points are clamped where they become
// positions, and path bytes are read within their field.

struct buf_s;

// 0xF501: a unit leaves.
int handerplayer_remove(buf_s* buf);
// 0xF502: another player enters view.
int newhandlerplayer_information(buf_s* buf);
// 0xF503: a unit steps to a point spread by up to 29 pixels on each axis.
int newhanderplayer_move_infomation_(buf_s* buf);
// 0xF505: a unit walks a server path.
int handerplayer_move_path(buf_s* buf);
// 0xF514: a monster appears.
int newheadlerInitMonster(buf_s* buf);
// 0xF706: a unit's PK mode, sitting or standing.
int handlerPkTypeRes(buf_s* buf);
// The older move record with the sender's time, without the spread; no command reaches it.
int testhanderplayer_move_infomation_(buf_s* buf);
