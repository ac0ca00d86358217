#pragma once
// Store members that nothing fills or reads. Their records are known by name only.

struct actor_object_s {};
struct player_struct_ss {};
// Element of the store's idle pointer lists (titles, base equipment, equipment ids, ...).
struct unused_record_s {};
