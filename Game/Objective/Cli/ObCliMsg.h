#pragma once
// The objective protocol on the game channel (channel 0): one receive-only
// table of 47 server messages, registered at static initialisation. Every
// message starts with its id and the objective's unique id (a compact
// dword); texts are coded texts of at most 8 characters, fractions plain
// 32-bit floats. The client sends nothing.
//
// Creations (the kind made):
//   402 break morale   text, sub text, flags
//   404 capture        target team id, flags, f32 progress, text
//   407 collect items  item id, species id, name
//   409 counter        name, flags, target count, start value, value B
//   411 scaling counter name, flags, value B
//   414 kill count     text, sub text, flags
//   416 cull           text, flags, total
//   419 gadgets        type (6 to 9), value A, name, sub name
//   422 escort         text, sub text, flags, base, per scale
//   424 interact       value B, name
//   427 intimidate     text, sub text, flags, base, per scale
//   429 intimidate scaled text, sub text, flags
//   434 repair         flags
//   436 timer          flags, value, text
//   438 tripwire       name, sub name, flags, value B
//   503 WvW hold       WvW objective id, value A, value B
//   549 WvW upgrade    WvW objective id, upgrade line id, value A, duration,
//                      byte value B, byte flags
//   553 event status   byte flags, name
//   621 orb reset timer value, text
// Updates: 403 405 406 408 410 412 413 415 417 418 420 421 423 425 426 428
// 430 (state, any kind) 431 432 433 (repair gadgets) 435 437 502 548 552
// 554 620; 439 removes the objective.
//
// A record that does not match its definition is dropped with an Error
// line. An update for an unknown id, an id without an objective or an
// objective of another kind reports and is dropped, changing nothing. Every
// handler answers success.

#include <cstdint>

enum : uint16_t {
    OBJ_MSG_RECV_BREAK_MORALE_CREATE       = 402,
    OBJ_MSG_RECV_BREAK_MORALE_VALUE        = 403,
    OBJ_MSG_RECV_CAPTURE_CREATE            = 404,
    OBJ_MSG_RECV_CAPTURE_PROGRESS          = 405,
    OBJ_MSG_RECV_COLLECT_STATE             = 406,
    OBJ_MSG_RECV_COLLECT_CREATE            = 407,
    OBJ_MSG_RECV_COUNTER_COUNT             = 408,
    OBJ_MSG_RECV_COUNTER_CREATE            = 409,
    OBJ_MSG_RECV_COUNTER_PERCENT           = 410,
    OBJ_MSG_RECV_COUNTER_SCALING_CREATE    = 411,
    OBJ_MSG_RECV_KILL_COUNT_COUNT          = 412,
    OBJ_MSG_RECV_KILL_COUNT_AGENT          = 413,
    OBJ_MSG_RECV_KILL_COUNT_CREATE         = 414,
    OBJ_MSG_RECV_CULL_STATE                = 415,
    OBJ_MSG_RECV_CULL_CREATE               = 416,
    OBJ_MSG_RECV_GADGETS_DEFEND            = 417,
    OBJ_MSG_RECV_GADGETS_GADGET            = 418,
    OBJ_MSG_RECV_GADGETS_CREATE            = 419,
    OBJ_MSG_RECV_ESCORT_VALUE              = 420,
    OBJ_MSG_RECV_ESCORT_AGENT              = 421,
    OBJ_MSG_RECV_ESCORT_CREATE             = 422,
    OBJ_MSG_RECV_INTERACT_VALUE            = 423,
    OBJ_MSG_RECV_INTERACT_CREATE           = 424,
    OBJ_MSG_RECV_INTIMIDATE_VALUE          = 425,
    OBJ_MSG_RECV_INTIMIDATE_AGENT          = 426,
    OBJ_MSG_RECV_INTIMIDATE_CREATE         = 427,
    OBJ_MSG_RECV_INTIMIDATE_SCALED_FRACTION = 428,
    OBJ_MSG_RECV_INTIMIDATE_SCALED_CREATE  = 429,
    OBJ_MSG_RECV_STATE                     = 430,
    OBJ_MSG_RECV_REPAIR_ADD                = 431,
    OBJ_MSG_RECV_REPAIR_REMOVE             = 432,
    OBJ_MSG_RECV_REPAIR_VALUE              = 433,
    OBJ_MSG_RECV_REPAIR_CREATE             = 434,
    OBJ_MSG_RECV_TIMER_SET                 = 435,
    OBJ_MSG_RECV_TIMER_CREATE              = 436,
    OBJ_MSG_RECV_TRIPWIRE_VALUE            = 437,
    OBJ_MSG_RECV_TRIPWIRE_CREATE           = 438,
    OBJ_MSG_RECV_REMOVE                    = 439,
    OBJ_MSG_RECV_WVW_HOLD_SET              = 502,
    OBJ_MSG_RECV_WVW_HOLD_CREATE           = 503,
    OBJ_MSG_RECV_WVW_UPGRADE_SET           = 548,
    OBJ_MSG_RECV_WVW_UPGRADE_CREATE        = 549,
    OBJ_MSG_RECV_EVENT_STATUS_STATE        = 552,
    OBJ_MSG_RECV_EVENT_STATUS_CREATE       = 553,
    OBJ_MSG_RECV_EVENT_STATUS_FINALIZE     = 554,
    OBJ_MSG_RECV_ORB_RESET_VALUE           = 620,
    OBJ_MSG_RECV_ORB_RESET_CREATE          = 621,
};

// Registers the table once (later calls do nothing).
void ObCliMsgRegisterTables();
