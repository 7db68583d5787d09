#pragma once
// The slots of the per-thread context table (Core/Common/Prop.h): each
// module owns one slot number for the whole program, and each number is
// named here once. A module's own header gives its slot value's type.
// Create procedures run in ascending slot order, so a context may use the
// contexts of lower slots; destroy procedures run in descending order.
// Slots 2, 8, 12, 17, 27, 42, 45, 49 to 52, 55, 56 and 59 have no holder.

enum : unsigned {
    PROP_SLOT_RANDOM                   = 0,   // CRandom (Core/Common/Random.h)
    PROP_SLOT_MSG                      = 1,   // MsgProp (Services/Msg/MsgProp.h)
    PROP_SLOT_TIME_EVENT               = 3,   // TimeEventContext (Services/TimeEvent)
    PROP_SLOT_AGENT                    = 4,   // the agent world (Game/Agent)
    PROP_SLOT_EVENT                    = 5,   // Event::CContext (Engine/Event)
    PROP_SLOT_EVENT_DESTROY            = 6,   // destroy procedure only (Engine/FileCli)
    PROP_SLOT_MAP                      = 7,   // NMap::IMap (Engine/Map)
    PROP_SLOT_TEXT                     = 9,   // CTextContext (Engine/Text)
    PROP_SLOT_ACCOUNT_CLIENT           = 10,  // the account client context (Game/Account/Cli)
    PROP_SLOT_ANIMATION                = 11,  // Animation::CContext
    PROP_SLOT_CHAR_CLIENT              = 13,  // CharClient::CContext
    PROP_SLOT_CHAT_CLIENT              = 14,  // ChatClient::CContext
    PROP_SLOT_CINEMATIC_CLIENT         = 15,  // CinematicClient::CContext
    PROP_SLOT_COMBAT_CLIENT            = 16,  // CombatClient::CContext
    PROP_SLOT_CFG                      = 18,  // CfgContext (Game/Config/Cfg.h)
    PROP_SLOT_CONTENT                  = 19,  // Content::CContext (Game/Content/ContentContext.h)
    PROP_SLOT_CONVERSATION_CLIENT      = 20,  // ConversationClient::CContext
    PROP_SLOT_DEBUG_INFO_CLIENT        = 21,  // DebugInfoClient::CContext
    PROP_SLOT_EFFECT_CLIENT            = 22,  // EffectClient::CContext
    PROP_SLOT_EMOTE                    = 23,  // Emote::CContext
    PROP_SLOT_ENVIRONMENT_CLIENT       = 24,  // the environment client context (Game/Environment/Cli)
    PROP_SLOT_EVENT_CLIENT             = 25,  // EventClient::CContext
    PROP_SLOT_GADGET_CLIENT            = 26,  // GadgetClient::CContext
    PROP_SLOT_GUILD_CLIENT             = 28,  // GuildClient::CContext
    PROP_SLOT_HINT_CLIENT              = 29,  // HintClient::CContext
    PROP_SLOT_INSTANCE_CLIENT          = 30,  // InstanceClient::CContext
    PROP_SLOT_ITEM_CLIENT              = 31,  // ItemClient::CContext
    PROP_SLOT_LOOT_CLIENT              = 32,  // LootClient::CContext
    PROP_SLOT_MAIL_CLIENT              = 33,  // MailClient::CContext
    PROP_SLOT_MAP_LAYOUT_CLIENT        = 34,  // MapLayoutClient::CContext
    PROP_SLOT_MARKER_CLIENT            = 35,  // MarkerClient::CContext
    PROP_SLOT_MINIPET_BATTLE_CLIENT    = 36,  // the mini-pet battle client context
    PROP_SLOT_MISSILE_CLIENT           = 37,  // MissileClient::CContext
    PROP_SLOT_MISSION_CLIENT           = 38,  // MissionClient::CContext
    PROP_SLOT_OBJECTIVE_CLIENT         = 39,  // ObjectiveClient::CContext
    PROP_SLOT_POINT_OF_INTEREST_CLIENT = 40,  // PointOfInterestClient::CContext
    PROP_SLOT_PORTAL_CLIENT            = 41,  // PortalClient::CContext
    PROP_SLOT_PVP_CLIENT               = 43,  // PvpClient::CContext
    PROP_SLOT_QUALITY_ASSURANCE_CLIENT = 44,  // the quality-assurance client context
    PROP_SLOT_SCENE_CLIENT             = 46,  // SceneClient::CContext
    PROP_SLOT_SCRIPT_CLIENT            = 47,  // the script client context (Game/Script/Cli)
    PROP_SLOT_SECTOR_CLIENT            = 48,  // SectorClient::CContext
    PROP_SLOT_TIME_OF_DAY_CLIENT       = 53,  // TimeOfDayClient::CContext
    PROP_SLOT_TOURNAMENT_CLIENT        = 54,  // TournamentClient::CContext
    PROP_SLOT_VENDOR_CLIENT            = 57,  // VendorClient::CContext
    PROP_SLOT_WVW_CLIENT               = 58,  // WvwClient::CContext
    // Destroy procedure only (Game/Hint): the hint kinds leave the contexts
    // they watch, which go before the hint context (highest slot first).
    PROP_SLOT_HINT_STOP                = 59,

    // The range of the game's client contexts.
    PROP_SLOT_CLIENT_FIRST             = PROP_SLOT_ACCOUNT_CLIENT,
    PROP_SLOT_CLIENT_LAST              = PROP_SLOT_WVW_CLIENT,
};
