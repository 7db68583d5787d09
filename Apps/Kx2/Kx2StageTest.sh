#!/usr/bin/env bash
# A stage of the client as a user meets it: the real client on a virtual
# display (Xvfb, 1280 x 800) patches from a local content service serving
# the demonstration set, is driven by xdotool, and is checked by the texts
# of its screens (its frame log, KX_STAGE_FRAME_LOG: the visible frames
# with class, rectangle and text once a screen has settled), by a
# screenshot against an expected picture, by its log and by the service's.
# Each screen's texts are asserted before its picture is compared (or
# written): a blank screen never becomes the expected picture.
# Usage: Kx2StageTest.sh <executable> <Kx2AssetContent> <asset-server>
#        <Kx2WindowTool> <stage> <pictures folder> [<DemoServers>]
#   PatchedData  not a stage but their fixture: the client's first start
#            fetches the interface data, and its archive goes to
#            KX_PATCHED_DATA, which the later stages' clients start from
#   UiRoot   the root frame shows after the patch over the login scene; the
#            text-style sample key opens the sample list, and the picture
#            then matches Stage-UiRoot.png; the quit key changes nothing
#            there (no quit prompt before the player may leave); the close
#            request ends the client cleanly; the client logs no "failed to
#            load" line; the service served every file of the interface
#            data (art, fonts, strings)
#   Login    against the demo servers (the last argument): the account, Tab,
#            a wrong password and Enter show the error box (the picture
#            matches Stage-Login.png) and the servers log the refused
#            sign-in; then the right password and Enter sign in:
#            the servers log StartTls, LoginFinish, the game token and the
#            authentication server's login reply, and the client leaves the
#            login scene for the character selection
#   Content  against the demo servers: the account, Tab, the password and
#            Enter sign in; the servers log the login with its content key
#            handed out (never the key), the service served the content
#            packs (archive files 198302 and 198304 to 198311), the client
#            logs the manifest and the namespaces it read, and after the
#            sign-in the picture (the character select scene with the
#            account's two characters) matches Stage-Content.png
#   Definitions  the Content stage's sign-in; the client logs a count above
#            0 of each definition type the road reads (items, skills,
#            professions, races, creation configurations, maps), and the
#            picture after the sign-in matches Stage-Content.png
#   CharacterSelect  the Content stage's sign-in; a click on the second
#            character's slot chooses it (the picture then matches
#            Stage-CharacterSelect.png) and Play sends its selection: the
#            servers log the selection of that character by name
#   Licence  the Content stage's sign-in of an account that accepted no
#            agreement yet: the licence prompt shows over the character
#            select scene (the picture matches Stage-Licence.png); a click
#            on the check box (the short text fits its box, so it counts as
#            read) and one on Accept send the accepted version, which the
#            servers log and keep, and the prompt closes (the picture then
#            matches Stage-Content.png)
#   GameLoad  the CharacterSelect stage's sign-in and choice of the second
#            character; Play sends the selection, the client redirects,
#            joins the demo game server and loads map 15 as the server
#            leads it: the loading scene of map 15 shows, its progress bar
#            advances while the map loads, its picture (the progress bar
#            masked) matches Stage-GameLoad.png, and the servers log the
#            redirect, the join, 117, 390, 116, 387 and 112 in that order.
#            The world withholds the character's finalization, so the load
#            waits for the controlled character, the scene stays and the
#            client closes from it
#   Agents   the GameLoad stage's road into map 15; the servers log the
#            agents they place (the controlled agent, the player's and a
#            remote character's creation, world entry and reveal, a box and
#            its rail), the client's command delay report (142) and its
#            position reports (14), which come to rest on the ground (z 0
#            at the start point, less the character collider's keep
#            distance, within 0.5) once the player, placed 100 units above
#            it, has landed; the window then still shows the loading
#            scene, whose picture (the progress bar masked) matches
#            Stage-GameLoad.png: the world withholds the character's
#            finalization, and the load ends only with the controlled
#            character
#   CharacterClient  the GameLoad stage's road into map 15; the servers
#            log the player and character messages they sent (150, the
#            controlled agent, then 54, 82, 75, 94, 95, 153, 49, 154, 155,
#            152 and 525, in that order) and the client's requests (the
#            client ready 69 among them, then the load done and the entry
#            into the game, 382); the client logs the controlled character
#            finalized with the name, level, profession and health of the
#            character's record; the window then settles in the game, and
#            its picture (the progress bar masked) matches
#            Stage-CharacterClient.png
#   Terrain  the CharacterClient stage's road into map 15, into the game:
#            the servers log the client's requests and the entry into the
#            game (69, 109, then 382), the client logs the controlled
#            character finalized, and the window settles on the game
#            camera's view of the world (behind and above the player at the
#            start point: the demo map's valley and hills under its sky),
#            whose picture matches Stage-Terrain.png;
#            the client logs no model error (the birds map 15's environment
#            spawns load)
#   Environment  map 15 entered twice, each time on the Terrain stage's
#            road into the game, the second character (Bren) entering
#            (EnvironmentEntry) at the map's start point, whose global
#            environment the game camera shows (its picture matches
#            Stage-EnvironmentEntry.png), then (EnvironmentZone) at its own
#            point of the world description, ZONE_POSITION, inside the
#            map's sphere zone (its picture matches
#            Stage-EnvironmentZone.png); each time the servers log the
#            map's load at that point and the player's character created
#            100 above it. Either entry runs alone as its own stage
#   Sky      map 15 entered twice at its start point, each time on the
#            Terrain stage's road into the game, once by day (SkyDay: the
#            world description's time of day DAY_TIME) and once by night
#            (SkyNight: NIGHT_TIME); each time the servers log the game
#            clock sent after the map's load, the client logs the daylight it
#            handed to the map's environment (1.00 by day, 0.00 by night),
#            and the game camera's picture matches Stage-SkyDay.png or
#            Stage-SkyNight.png; by night, stars show in the sky left of
#            the moon (STARS_REGION has at least STARS_MIN_PIXELS pixels
#            brighter than STARS_GRAY: the picture's own tolerance would
#            pass a sky without them). Either entry runs alone as its own
#            stage
#   WorldView  the Terrain stage's road into map 15, into the game: the
#            servers log the map's load at the start point, the agents they
#            place (as in the Agents stage) and the entry into the game; the
#            map is drawn through the game camera behind and above the
#            player, and the settled picture matches Stage-WorldView.png;
#            then a right-button drag of DRAG_PIXELS pixels to the right
#            turns the camera: the settled picture differs from the first
#            in more than TURN_MIN_PERCENT of its pixels, shows no
#            placeholder texture, and its regions that the turn's length
#            does not move (STEADY_REGIONS) match Stage-WorldViewTurned.png
#            within STEADY_MAX_PERCENT
#   Walk     the WorldView stage's road into the game: the player's animated
#            character stands in the world before the game camera (the
#            settled picture matches Stage-Walk.png); holding the forward
#            key (WALK_FORWARD_KEY) for WALK_FORWARD_SECONDS, then the turn
#            key (WALK_TURN_KEY) for WALK_TURN_SECONDS walks and turns it:
#            the servers log the move direction, the facing and position
#            reports (WALK_LINES) of a walk of at least WALK_MIN_UNITS; the
#            settled picture differs from the first in more than
#            WALK_MIN_PERCENT, shows no placeholder texture, and its
#            STEADY_REGIONS match Stage-WalkTurned.png within
#            STEADY_MAX_PERCENT
#   Road     the whole road in one client run: the login panel; the
#            account, the password, "Remember account name" ticked and Enter
#            sign in; character select shows the slots' names and the first
#            character's level line; Create shows creation's first step,
#            which Back and then Esc leave for character select and Create
#            enters again; on each step its texts (CREATE_STEP_TEXTS), and
#            from each step after the first Back shows the one before and
#            Next this one again; the race ROAD_RACE is chosen by
#            its name, a sex by its spot, the profession ROAD_PROFESSION by
#            its icon, and the
#            name step's name and Enter create CREATED_NAME, whom character
#            select then lists and selects (CREATED_LEVEL_LINE); Play
#            selects it, the loading scene shows, the game is entered and
#            the world settles with no frame over its budget (no
#            DROPPED_FRAME_LINE); the wheel zooms each way (the picture
#            changes); the forward key walks; the game menu's "Log out" asks
#            its question (not QUIT_QUESTION), and OK shows the login panel
#            with the account name remembered. Each failure names its step
#   CharacterClientWithheld  the same road with the world description
#            withholding the character's finalization (withhold-finalize =
#            yes): the servers log the finalization withheld and the
#            control sent, the client logs no controlled character and
#            enters no game, and the loading scene stays as the GameLoad
#            stage shows it
#   Widgets  the shared widgets in the client: on the login panel a click
#            on the status drop list opens its popup of the status names
#            (STATUS_TEXTS; the popup's region matches
#            Stage-Widgets-StatusPopup.png) and a click on one chooses it;
#            the sign-in of an account that the world description gives
#            progress (WIDGETS_PROGRESS, handed out at login as its
#            configuration data) shows its points on character select, and
#            the pointer on the map completion medal shows its tool tip with
#            its text and progress bar (the tip's region matches
#            Stage-Widgets-MedalTip.png)
#   Hud      Alda (warrior, level 12) enters map 15 in a world that hurts
#            the player (HUD_HURT, HUD_DOWNED_MS): the HUD over the world
#            shows her full health, her levels and the next (HUD_TEXTS; the
#            orb's, the endurance bar's and the experience bar's regions,
#            HUD_REGIONS, match Stage-Hud-<region>Full.png); her first
#            step brings the hurts (the
#            servers log each health change): the orb shows the health left
#            and its region's picture changes; at 0 the downed bar
#            shows (HUD_DOWNED_TEXTS; the downed event logged), then the
#            defeat's caption and the respawn button (HUD_DEFEATED_TEXTS);
#            a click on it sends the respawn request, which the servers log
#            and answer with the alive state and full health: the HUD's
#            regions come to match their full pictures again
#   Skills   Alda enters map 15: the skill bar shows her ten skills in
#            their groups (SKILLS_REGIONS' regions match
#            Stage-Skills-<half>Full.png); the first weapon skill's key sends
#            its use, which the servers log and answer with its skill order
#            and recharge (SKILLS_*_LINE); the bar's region shows the
#            recharge, a second press during it sends nothing, and once
#            recharged the regions match their full pictures again
#   Combat   Alda enters map 15 in a world with a hostile creature
#            (COMBAT_CREATURE) standing before her (its region's picture
#            matches Stage-Combat-Creature.png); a click on it and the first
#            weapon skill's key use the skill on it: the servers log the use
#            with the creature as its target, its health change and hit, the
#            creature's condition on Alda and its first strike back
#            (COMBAT_LINES, in order); the dealt number rises over the
#            creature and the taken one over Alda (COMBAT_*_REGION: pictures
#            taken in a tight loop, judged after), the condition's icon shows
#            in the buff bar with the count of its three buffs (its region matches
#            Stage-Combat-Condition.png in a picture taken meanwhile), the
#            orb's region changes, and the servers' removal of the condition
#            clears the icon again
#   Targets  Alda enters map 15 in a world with the Combat stage's creature
#            and a second one farther off (TARGETS_FAR_CREATURE): the
#            servers log both placed and named, and each stands in its
#            region (Stage-Targets-<name>.png); Tab (TARGETS_KEY) targets
#            the nearer one (the other's name shows nowhere): its name
#            shows over it and in the target frame at the top of the
#            screen, with its species (the frame log's texts inside the
#            regions), its plates and health bar match
#            Stage-Targets-<name>Plate.png, its selection ring's gold
#            shows above them, and the target frame with its portrait,
#            names and health bar matches Stage-Targets-Frame.png; Tab
#            again targets the farther one: its name, plates and ring
#            alike, the target frame names it, and the nearer one's name
#            goes (no text; its ring and plates' region as before the first
#            Tab); the first weapon skill's key uses the skill on it (the
#            servers log the use naming it, then its health change) and the
#            target frame's health bar drops (its region changes)
#   Gadgets  Alda enters map 15 in a world with the Combat stage's creature
#            striking from afar and the Thornwood Axe on the ground before
#            her: the servers log the box (a gadget naming its model), its
#            spawn state and the axe placed; once the box's rail has ended
#            its region matches Stage-Gadgets-Box.png and the axe's
#            Stage-Gadgets-Item.png, its name shows, and its sparkle pulses
#            over it; her first weapon skill on the creature brings back
#            its spit: the servers log the missile's agent, launch, impact,
#            the health change and hit (GADGETS_MISSILE_LINES, in order),
#            the client its gadget and its missile made and launched, a
#            picture taken in flight shows the missile between creature and
#            Alda, and the orb's region changes with the impact
#   Vendor   Alda enters map 15 with the quartermaster beside the road and
#            the Combat stage's creature, weakened: a click and a right
#            click on him talk to him (the servers log the talk and the
#            window's opening, VENDOR_OPEN_LINES); his window shows its
#            wares (VENDOR_TEXTS, Stage-Vendor-Window.png); the
#            greatblade's row shows its tool tip beside the worn one's
#            with the equipped header (Stage-Vendor-ToolTip.png and
#            -Equipped.png); a click on the row and on Buy buys it
#            (VENDOR_BUY_LINES) and her inventory shows it and the coins
#            left (Stage-Vendor-Grid.png, -Money.png); the sell tab sells it
#            (VENDOR_SELL_LINES), the buyback tab lists it, the close
#            button ends the talk; her first weapon skill fells the
#            creature, whose loot window shows its coins and the gauntlets
#            (LOOT_OPEN_LINES, Stage-Vendor-Loot.png); a click on the
#            gauntlets takes them and the close button lets the loot go
#            (LOOT_TAKE_LINES, LOOT_CLOSE_LINES)
#   Inventory  Alda enters map 15 and presses I (INVENTORY_KEY): the
#            inventory window shows its title, the used and total slots of
#            her two bags, the backpack's section with the starting outfit
#            and the potions' count (INVENTORY_TEXTS); its top rows, grid
#            and money row match Stage-Inventory-<region>.png; a drag of
#            the potions to an empty slot is a move the servers log and
#            answer (INVENTORY_MOVE_LINES), and the grid comes to match
#            Stage-Inventory-GridMoved.png; a drag of the sword onto the
#            helm swaps them (INVENTORY_SWAP_LINES, GridSwapped)
#   Hero     Alda enters map 15 and presses H (HERO_KEY): the hero window
#            opens on its equipment tab with her name, level, profession
#            and attributes (HERO_TEXTS); once the client says the doll is
#            drawn (HERO_DOLL_DRAWN_LINE) her doll, the armour column, the
#            weapon sets, the back column and the attribute panel match
#            Stage-Hero-<region>.png; a drag of the Apprentice Helm from
#            the page's inventory onto the head slot is an equip the
#            servers answer (HERO_EQUIP_LINES), after which the slot and the
#            doll show it (HeadSlot, Helmed); the dye toggle shows the dye
#            panel with its swatches (DyePanel); Clay on the coat's first
#            patch recolours the doll's coat at once (Dyed), and leaving
#            dye mode commits it: one dye request and its answer
#            (HERO_DYE_LINES), the patch Clay when dye mode opens again
#            (Patch); last, a drag on the doll turns it
#   SkillsTraits  Alda enters map 15; the first slot's skill tool tip
#            shows its costs, summary and fact lines (Stage-SkillsTraits-Tip);
#            her elite skill's use shows its cast bar mid-screen; K opens
#            the hero window on the skills and traits page (SideBar, Grid);
#            two clicks on the locked Iron Resolve buy it (one does not),
#            the servers answer and the counter drops (Bought); the side
#            bar's Traits shows her trait line (Line), the add-point button
#            is a request the servers answer, the open major slot's
#            selector (Selector) takes the first major trait, a choice the
#            servers answer, and the slot shows it (Major)
#   Chat     Alda enters map 15; the chat window's view button opens the
#            chat with its tab bar (Stage-Chat-Window); Enter, "hello there"
#            and Enter say it: the servers take the line (73) and show it
#            back (252, 253), and the scripted friend's answer follows; the
#            log shows both with their speakers' names (Log); the tab bar's
#            new-tab button makes a tab that shows no say lines (NewTab)
#            until its options switch the say channel on, and shows none
#            again once they switch it off; the first tab shows them (Log)
#   Social   Alda says a line as in the Chat stage and right-clicks her
#            friend's name in his answer: the user menu opens beside the
#            name (Stage-Social-Menu); "Invite to Party" makes her party
#            and invites him (the portal's join, invitation and his
#            acceptance a second later): the party frame shows his row with
#            portrait, health and profession badge (Party), and the
#            portrait's tool tip names him; Y opens the contacts window,
#            which lists him online (Contacts); the menu's "Send Mail" opens
#            the mail window's compose page addressed to him; a subject, a
#            body and Send send it (100, 101, 102, 352) and the page says so;
#            his answer arrives (345, 346, 348) and the inbox lists it
#            (Inbox); a click on it shows the read page with its body and
#            potions (Read) and tells the server it was read (93)
#   Guild    Alda leads the demo guild: G opens the guild window on its
#            main page, whose title names the guild (Title), whose header
#            shows its crest, name, tag and influence (Header) and whose
#            message of the day names its author (Motd); the join tab lists
#            the guild among hers with its info panel (Joined, Info); the
#            crest's Edit Emblem opens the emblem editor (Preview), another
#            background and colour change the preview (PreviewChanged),
#            Apply sends the emblem (179) and the server answers (591), and
#            the main page's crest shows the new emblem (Crest)
#   GuildPages Alda, in the demo guild as in the Guild stage, opens the
#            roster tab: it lists the members with status, rank, name and
#            level (Roster); a click on the name header sorts them by name
#            (RosterSorted). The ranks tab shows the ranks by tier and the
#            leader's permissions (Ranks); another rank's "Speed up
#            upgrades" box asks the game server (172), which updates the
#            rank's permissions in the portal's role data. The influence
#            tab shows the influence and the queue with its countdown
#            (Influence); the first research category lists its upgrades
#            with their costs (Upgrades); queueing one sends 166, the server
#            answers (587) and the queue shows it (Queued); the main tab's
#            history lists that event first (History). Then she talks to
#            the guild's vault keeper: the bank dialog opens on the vault
#            with its bags, items and coins (Vault); a potion dragged from
#            her inventory into an empty vault slot is deposited (174 and
#            the server's answer): the vault slot shows it and the inventory
#            slot is empty (Deposited), and the log tab lists it first (Log)
#   Objectives  the world's story quest and its event on the road: the
#            tracker shows the quest's title, level, goal and step (Quest);
#            holding forward brings Alda into the event's area (283), and
#            the tracker adds the event with its title, level and counter at
#            0/3 beside the quest's second goal (Event); Tab and the first
#            weapon skill strike the three thornlings down (408 each, then
#            280, 281, 282 and the step's 201): the quest's step is ticked
#            off (StepDone) and the announcement shows the result and its
#            medal (Medal); a click on its close button takes it away
#   Instances  the terrace and the hollow: after the entry the servers send
#            the sectors, points of interest, stairs, markers and story
#            entrance (481 to 613), and the HUD's corner shows the compass
#            with its bezel and zoom control (Compass); holding forward takes
#            Alda up the stairs, and the client logs the floor change; on to
#            the gate, facing it, its reach brings the offer (78, 310, 536)
#            and the join dialog shows the entry's name and buttons (Join);
#            Join sends 80, the server orders the join of the hollow (396)
#            and the instance map 16 loads; the world's kick warning (611)
#            opens the kick dialog with its text and buttons (Kick); leaving
#            sends 81, the server orders the join of map 15, which loads
#            again
#   WorldMap  the world map of map 15 (docs/world-map-stage.md): after
#            Alda's entry the servers send the event's marker, the world
#            map's reveals and shrines (WM_ENTRY_LINES), the first report
#            activates the event and the party member pings; the compass
#            shows the event's marker and the waypoint on its disc
#            (Compass); strafing left walks her about 300 units, which
#            discovers the wayside shrine (443); M opens the world map:
#            map 15's picture with the arrow on its trail, the waypoint's
#            and the shrine's icons (Map); wheel steps away show the
#            region's and the map's labels (Region); two wheel steps back
#            in move the zoom changer's current tick (Ticks) and the map
#            (Zoomed); a click on the floor changer's second floor shows
#            the terrace's floor (Floor); back on the first, a click on the
#            waypoint has the client ask for the waypoint confirmation, a
#            double click sends the travel request, which the servers
#            answer with the move (WM_TRAVEL_LINES); Escape closes the map
#   Stories  the map cinematic (docs/demo-stories.md): Alda enters map 15
#            with the watch captain left of the road; five seconds later
#            the map cinematic comes (STORY_TOUR_LINE): the world map opens
#            with the captain's first line and the skip hint
#            (STORY_TOUR_TEXTS) beside his
#            portrait (Stage-Stories-Dialog.png); Escape ends
#            the tour: the client tells the servers (STORY_TOUR_CLOSED_LINE)
#            and the HUD shows again (STORY_HUD_TEXTS); a right click on the
#            captain opens his conversation (STORY_TALK_LINES): the window
#            shows his name, line and answers (STORY_TALK_TEXTS, Talk); the
#            first answer is chosen (STORY_CHOICE_LINES) and the limited
#            cinematic it starts ends (STORY_CINEMATIC_END_LINE) with its
#            actors' models made and loaded (the client logs none of
#            STORY_CINEMATIC_ABSENT_LINES); the captain is his own model in
#            the world and in both portraits; H and the
#            story tab list the personal story and the world's quest
#            (STORY_LIST_TEXTS), whose page shows Alda's banner, portrait,
#            title (STORY_TITLE_TEXT) and the biography of the answers the
#            servers sent (STORY_BIOGRAPHY_TEXTS, Story)
#   Hints    the hints, rewards and announcements (docs/demo-hints.md):
#            Alda's account loots containers at once (its preferences);
#            before she moves, the movement hint shows in the hint tray
#            with its text and four key labels (Movement); walking closes it,
#            the client logs it done and tells the servers
#            (HINTS_OPTION_LINE); from her first move the servers
#            grant the world's rewards (HINTS_WORLD_LINES): the point of
#            interest's reward panel shows its icon and title (Reward), the
#            announcer the new item's name beside its icon (AnnouncerItem)
#            and the coins' tile (AnnouncerCoin), the level's banner its
#            text (in the frame log and, in a burst of pictures, by its
#            bright pixels: it stands for two seconds over the world) and
#            the level prompt its button (Prompt); a click on the
#            quick-launch tray's inventory button opens the inventory
#   Achievements  the account's side (docs/demo-achievements.md): the
#            servers' build-up carries the achievements, the vault and the
#            collections (ACH_ENTRY_LINES); the survey offered three seconds
#            after the entry shows its form (ACH_SURVEY_TEXTS, Survey), whose
#            three ratings and Submit send the answers and the result
#            (ACH_SURVEY_LINES); H and the achievements tab list the
#            categories, the daily and monthly feats first
#            (ACH_CATEGORIES), the summary's points (Summary) and the daily
#            slayer's entry with its requirement and bar (Entry); a right
#            click on the banker opens the account storage (ACH_BANKER_LINES)
#            on its bank page with the vault's coins (Bank); a deposit of 10
#            coins is sent and answered (ACH_DEPOSIT_LINES) and the coins
#            read 50 (Coins); the collections tab shows both collections
#            (Collection), and the potions dragged onto their slot are
#            stored (ACH_STORE_LINES) and counted there (Slot)
# Each stage also asserts the texts of the screens it meets: the login
# panel (LOGIN_TEXTS), the error box (ERROR_TEXTS), the text-style samples,
# character select (SELECT_TEXTS, the slots' names SLOT_TEXTS where the
# stage is about them, the chosen character's level line), creation's
# steps, the licence prompt and the loading scene (LOADING_TEXTS).
# The picture matches when at most PICTURE_MAX_PERCENT of its pixels differ
# from the expected one by more than PICTURE_FUZZ of full scale in a channel;
# the window has settled when each of three shots 0.5 s apart differs so
# from the one before in at most PICTURE_SETTLED_PERMYRIAD pixels per
# 10,000.
# With KX_STAGE_WRITE_PICTURES=1 the picture is written as the expected one
# instead (after a look at it, commit it).
set -u
exe=$1
tool=$2
asset_server=$3
window_tool=$4
stage=$5
pictures=$6
demo=${7:-}
PICTURE_FUZZ=8%
# The compass's disc in the HUD's corner, "x y width height" (its frame).
COMPASS_DISC_REGION="1057 577 190 190"
PICTURE_MAX_PERCENT=1
# A picture has settled when shots 0.5 s apart differ in at most this
# many pixels per 10,000 (0.25 %, a quarter of PICTURE_MAX_PERCENT): map
# 15's drifting motes, which face the camera, change up to about 2,050 of
# 1,024,000 pixels, a blinking caret about 300, a scene still coming in
# 3,000 or more (map 15's view about 870,000).
PICTURE_SETTLED_PERMYRIAD=25
SCREEN=1280x800
# The keys of the UiRoot stage: game control 140 (the persistent scene's
# text-style sample list), which no default binding gives a key, bound to
# F8 (key code 39) as a user without an account binds it (the setting
# KX_KEY_BINDINGS), and the quit prompt's 149 (F12 by default).
# The Login stage's account.
ACCOUNT=stage@example.com
PASSWORD=Stage-Pass-77
WRONG_PASSWORD=Wrong-Pass-77
SAMPLE_KEY=F8
SAMPLE_BINDING=39=140
QUIT_KEY=F12
# The texts each screen shows (the frame log's, Kx2ClientTestLib.sh): the
# login panel, the error box of a refused sign-in, the text-style sample
# list, character select (its buttons, the count and the awards; each
# slot's level, and the chosen character's name and level line in the info
# panel: a slot shows its name only as its tool tip), the licence prompt
# and the loading scene of map 15.
LOGIN_TEXTS=("Account name" "Password" "Remember account name" "Remember password" "Log In")
ERROR_TEXTS=("OK" "The account name or password is not correct.")
SAMPLE_TEXT="Style 13: The quick brown fox jumps over the lazy dog."
SELECT_TEXTS=("Play" "Create" "Delete" "Log Out" "Worlds" "2 of 5 characters" "Account Awards")
SLOT_TEXTS=("12" "30")
FIRST_CHOSEN_TEXTS=("Alda" "Level 12 Human Warrior")
SECOND_CHOSEN_TEXTS=("Bren" "Level 30 Jotvar Ranger")
LICENCE_TEXTS=("End-User Licence Agreement" "I have read the agreement and accept it." "Accept" "Decline")
LOADING_TEXTS=("Lowlands")
# The client's line when the login panels begin to come (wait_login_shown).
LOGIN_PANELS_LINE="Login: the panels wipe in."
# The client's line once the common content is read (the Content stage).
CONTENT_READ_LINE="Content: common namespaces read"
# The client's counts of the definitions sign-in reads (the Definitions stage).
DEFINITIONS_READ_LINE="Content: definitions read:"
# Where the character select scene shows the second character's slot and
# Play on the 1280 x 800 screen.
# Character creation: Create on character select, the race step's spot of
# the third race and the sex step's of the first, and Next.
CREATE_X=1148
CREATE_Y=784
CREATE_RACE_X=640
CREATE_SEX_X=320
CREATE_SPOT_Y=400
CREATE_NEXT_X=707
CREATE_NEXT_Y=768
# The appearance step's first group button, its slider's thumb and how far
# it is dragged, and a swatch of its colour picker.
CREATE_GROUP_X=494
CREATE_GROUP_Y=170
CREATE_THUMB_X=998
CREATE_THUMB_Y=349
CREATE_THUMB_DRAG=80
CREATE_COLOUR_X=906
CREATE_COLOUR_Y=596
# The name step's line, and the name given.
CREATE_NAME_X=470
CREATE_NAME_Y=137
CREATED_NAME=Ayla
# Character creation's steps: beside its counter ("<step>/10") and the
# Back and Next buttons' labels, each step shows the texts listed ("|"
# between) and at least CREATE_STEP_MIN texts in all, its title among them:
# the race step the three races it offers, the sex step its two, the
# profession step the chosen one's name and description (its eight icons
# name theirs in tool tips), the appearance
# step its buttons, each biography step its question and three answers, the
# name step its heading, label, story and the three rules.
CREATE_STEPS=10
CREATE_STEP_TEXTS=("" "Krevv|Human|Jotvar" "" \
    "Choose Your Profession" "Hide outfit|Zoom" \
    "" "" "" "" "" "Name your character|Name|Name rules")
CREATE_STEP_MIN=(0 9 6 6 6 8 8 8 8 8 10)
# The road's new character: its race, its profession and where the
# profession step shows that one's icon, and the level line character
# select shows for it.
ROAD_RACE=Human
ROAD_PROFESSION=Warrior
ROAD_PROFESSION_X=772
ROAD_PROFESSION_Y=212
CREATED_LEVEL_LINE="Level 1 Human Warrior"
CREATED_SLOT_TEXTS=("${SLOT_TEXTS[@]}" "1" "$CREATED_NAME" "3 of 5 characters")
# The road's world: the client line of the new character controlled, the
# line of a frame that took too long, the wheel's steps each way, how much
# of the picture the zoom and the walk must change, and the game menu's
# entry and the question it must not ask.
CREATED_CONTROLLED_LINE="Character client: controlled character $CREATED_NAME finalized"
DROPPED_FRAME_LINE="of frame time dropped"
# The client's line of its longest frames after the loading scene ends, by
# the wall clock and by the drawing thread's processor time, and the most
# each may take: the thread's own work has the budget; the wall clock,
# which grows with whatever else the machine runs, a ceiling that a load
# blocking the frame for seconds still breaks.
LONGEST_FRAME_LINE="World: longest frame of the first 5 s after the load:"
# The client's line for the first whole frame of the world after a load: no
# texture, material or model file pending (docs/world-view.md).
WORLD_WHOLE_LINE="World: the loading scene ends, the world whole"
FRAME_BUDGET_MS=100
FRAME_WALL_CEILING_MS=1000
ZOOM_STEPS=12
ZOOM_MIN_PERCENT=2
LOG_OUT_TEXT="Log out"
QUIT_QUESTION="Do you want to quit?"
# The Widgets stage: the account's progress (DemoServers --progress) and
# the points it shows; the login panel's status drop list, its popup's
# status names (the region of the popup under it) and the one chosen, and
# the account field; the map completion medal, its tool tip's text and the
# tip's region, which holds the tip's progress bar.
WIDGETS_PROGRESS="achievement=1250 legendary=1 map=42 glory=750 story=5 kills=120"
STATUS_LIST_X=268
STATUS_LIST_Y=538
STATUS_TEXTS=("Appear Offline" "Away" "Online")
STATUS_POPUP_REGION="250 526 80 72"
STATUS_CHOSEN=Away
ACCOUNT_FIELD_X=328
ACCOUNT_FIELD_Y=486
WIDGETS_POINTS_TEXT="1,250"
MEDAL_X=991
MEDAL_Y=163
MEDAL_TIP_TEXT="World completion: 42%"
MEDAL_TIP_REGION="676 188 322 100"
SECOND_SLOT_X=532
SECOND_SLOT_Y=707
PLAY_X=1066
PLAY_Y=784
# The Hud stage: the world's hurts of Alda's 340 health, the health she
# shows, her level and the next; the regions "name x y width height" of
# the HUD's meters; the downed and defeated screens' texts.
HUD_HURT="120 1500"
HUD_DOWNED_MS=8000
HUD_HEALTH=340
HUD_HURT_LINE="game send HealthChange(81) c1 ok agent 1 change -120 health 220/340"
HUD_TEXTS=("$HUD_HEALTH" "12" "13")
HUD_REGIONS=("Orb 610 705 60 60" "Endurance 752 699 216 14" "Experience 52 793 1204 7")
HUD_DOWNED_TEXTS=("Downed: fight back to rally")
HUD_DEFEATED_TEXTS=("Defeated" "Respawn")
# The respawn button's middle, left of the middle of its caption.
HUD_RESPAWN_BUTTON_LEFT=51
HUD_CONTROLLED_LINE="Character client: controlled character Alda finalized"
# The Skills stage: the skill bar's halves' regions "name x y width height"
# (the weapon half first: the one a use changes), the key
# of the first weapon skill (Ironbite Swing, slot 5, a 5 s recharge) and
# the servers' lines of its use, its order and its recharge.
SKILLS_REGIONS=("Weapons 330 724 262 70" "Utilities 690 724 284 70")
SKILLS_KEY=1
SKILLS_USE_LINE="game recv Signal(16) c1 ok agent 1 slot 5 Ironbite Swing"
SKILLS_ORDER_LINE="game send Action(10) c1 ok agent 1 skill order 256 Ironbite Swing slot 5"
SKILLS_RECHARGE_LINE="game send SkillRecharge(223) c1 ok agent 1 skill 20 Ironbite Swing recharges 5000 of 5000 ms"
# The Combat stage: the creature of the world description (name, place,
# health, damage and period of its strikes), where it stands before Alda
# (the point a click takes, the region of its picture
# Stage-Combat-Creature.png), the servers' lines of the fight in their
# order (the skill's use on it, its health change and hit, the condition on
# Alda, the first strike's health change and hit) and of the condition's
# end; the regions the numbers rise in (the damage dealt over the creature,
# the damage taken over Alda, just above the HUD), the least count of the
# number's pixels there (the dealt number's dark outline, the taken
# number's red; nothing else there is either), and the regions of the orb
# and of the condition's icon in the buff bar (Stage-Combat-Condition.png).
# The numbers last about half a second: pictures are taken in a tight loop
# into numbered files while the fight goes on and judged afterwards; a
# dealt number not caught is looked for again at the next use of the
# skill, a taken one at the next strike (each strike repeats the number).
# The creature's damage is small: Alda's 340 stand 34 strikes, over a
# minute, so that however slow the machine she is never downed (which
# hides the HUD) before the stage's last check.
COMBAT_CREATURE="Thornback 300 90 1000 10 2000"
COMBAT_CREATURE_X=440
COMBAT_CREATURE_Y=330
COMBAT_CREATURE_REGION="385 250 115 150"
COMBAT_USE_LINE="game recv Signal(16) c1 ok agent 1 slot 5 Ironbite Swing target 4"
COMBAT_DEALT_LINE="game send Signal(39) c1 ok agent 4 event 40 hit for 120 by agent 1 with skill 20"
COMBAT_TAKEN_LINE="game send Signal(39) c1 ok agent 1 event 40 hit for 10 by agent 4 with skill 40"
COMBAT_LINES=("$COMBAT_USE_LINE" "game send HealthChange(81) c1 ok agent 4 change -120 health 880/1000"
    "$COMBAT_DEALT_LINE"
    "game send BuffAdded(258) c1 ok agent 1 buff 1 skill 41 from agent 4 for 8000 ms"
    "game send BuffActivated(257) c1 ok agent 1 buff 1"
    "game send BuffAdded(258) c1 ok agent 1 buff 3 skill 41 from agent 4 for 8000 ms"
    "game send BuffActivated(257) c1 ok agent 1 buff 3"
    "game send HealthChange(81) c1 ok agent 1 change -10 health 330/340" "$COMBAT_TAKEN_LINE")
COMBAT_REMOVED_LINE="game send BuffRemoved(259) c1 ok agent 1 buff 3 expired"
COMBAT_DEALT_REGION="300 40 280 140"
COMBAT_DEALT_DARK="12%"
COMBAT_TAKEN_REGION="560 560 160 100"
COMBAT_TAKEN_RED="#ED4848"
COMBAT_TAKEN_FUZZ="12%"
COMBAT_NUMBER_MIN_PIXELS=150
COMBAT_ORB_REGION="Orb 610 705 60 60"
COMBAT_CONDITION_REGION="620 646 40 40"
# How many pictures follow the line a number waits for (about 1.3 s on a
# quiet machine, more on a busy one, whose pictures take longer), how many
# uses and strikes are waited for, and the most pictures of one loop.
COMBAT_SAMPLES_AFTER=30
COMBAT_TRIES=3
COMBAT_SAMPLES_MAX=400
# The creature's picture: the selection's outline round it (the auto
# selection's, which it may or may not have yet when the picture is taken)
# changes up to 3 % of the region, its idle sway caught at another moment
# (a busy machine's picture comes late) up to 5 % more; the creature itself
# takes about half.
COMBAT_CREATURE_MAX_PERCENT=8
# The icon gone again: the region against the one before the fight, the
# legs behind it moving a little.
COMBAT_CLEARED_MAX_PERCENT=5
# The Targets stage: the Combat stage's creature and a second one farther
# off and to the right of the road, in the open (agents 4 and 5 by the
# world's order; the camera's line to a creature at Briarback's place on
# the left of the road, 700 300, crosses the map's invisible obstacle at
# 512 256, so cycling skips it), the servers' lines of their places and
# names, and the targeting key (next foe: the first press takes the auto
# selection, the nearer creature, the second the farther one). The regions
# "x y width height": each creature (its place, Stage-Targets-<name>.png),
# the name plates and health bar over it while it is the target
# (Stage-Targets-<name>Plate.png), the band its selection ring bobs in
# over them (the ring's gold counted there: TARGETS_RING_*), the two
# together (which clear when the target moves on), and the target frame at
# the top of the screen (Stage-Targets-Frame.png, with Thornback) and its
# health bar. A name plate's name ends in the space of its grammar marker.
TARGETS_FAR_CREATURE="Briarback 700 -200 1000 10 2000"
TARGETS_PLACED_LINES=("game send CreateChar(12) c1 ok agent 4 creature at 300.00 90.00"
    "game send NameOverride(147) c1 ok agent 4 Thornback"
    "game send CreateChar(12) c1 ok agent 5 creature at 700.00 -200.00"
    "game send NameOverride(147) c1 ok agent 5 Briarback")
TARGETS_KEY=Tab
TARGETS_NEAR_NAME=Thornback
TARGETS_FAR_NAME=Briarback
TARGETS_NEAR_REGION="385 250 115 150"
TARGETS_FAR_REGION="840 215 75 80"
TARGETS_NEAR_PLATE_REGION="380 180 130 45"
TARGETS_FAR_PLATE_REGION="815 160 125 40"
TARGETS_NEAR_RING_REGION="415 130 50 55"
TARGETS_FAR_RING_REGION="855 105 45 55"
TARGETS_NEAR_OVER_REGION="380 130 130 95"
TARGETS_RING_COLOUR="#E0AC34"
TARGETS_RING_FUZZ=12%
TARGETS_RING_MIN_PIXELS=60
TARGETS_FRAME_REGION="450 48 350 97"
TARGETS_FRAME_HEALTH_REGION="456 88 266 26"
# The target frame names the creature's species too (both are Thornbacks).
TARGETS_SPECIES_TEXT=Thornback
# The skill's use on the farther creature and its health change.
TARGETS_USE_LINE="game recv Signal(16) c1 ok agent 1 slot 5 Ironbite Swing target 5"
TARGETS_HIT_LINE="game send HealthChange(81) c1 ok agent 5 change -120 health 880/1000"
# The Gadgets stage: the Combat stage's creature striking from afar
# (creature-ranged), the Thornwood Axe (item 105) on the ground before
# Alda, and the box, a gadget, at the end of its rail. The servers' lines
# of the box, the item and the missile's way, the client's of the missile
# client, and the regions "x y width height" of the box, of the axe with
# its sparkle and of the missile's way between creature and Alda (the
# box, at the rail's end, stands at the left edge of the screen; the way
# leaves out the creature and Alda, whose strikes move them).
GADGETS_ITEM="105 150 -60"
GADGETS_PLACED_LINES=("game send CreateKeyframed(14) c1 ok agent 3 box at -256.00 256.00 -16.00 gadget type 14 record of 49 bytes model file 150270"
    "game send SetSequence(37) c1 ok agent 3 state zeropose"
    "game send ItemCreateWeapon(332) c1 ok item 100 Thornwood Axe definition 105"
    "game send CreateKeyframed(14) c1 ok agent 8 item 100 on the ground at 150.00 -60.00 0.00")
# The rail's final segment comes about two seconds after the rail, with
# the ticks left then (200 on a quiet machine, fewer when the servers' wait
# ran late), at most 8 s of them.
GADGETS_RAIL_LINE="game send MoveRailSegment(594) c1 ok agent 3 final segment to 256.00 256.00 -16.00 in "
GADGETS_RAIL_SECONDS=9
GADGETS_MISSILE_LINES=("game send CreateKeyframed(14) c1 ok agent 16 missile 1 of agent 4 skill 42 at 300.00 90.00 -40.00 record of 30 bytes"
    "game send MissileLaunch(370) c1 ok missile 1 straight at agent 1 speed 200.00 lands in"
    "game send Signal(39) c1 ok agent 16 missile 1 impact"
    "game send HealthChange(81) c1 ok agent 1 change -10 health 330/340"
    "game send Signal(39) c1 ok agent 1 event 40 hit for 10 by agent 4 with skill 42"
    "game send Destroy(15) c1 ok agent 16 missile 1 gone")
# The client's lines of the missile's launch and its hit: it flies on the
# screen between them.
GADGETS_LAUNCH_LINE="Missile client: missile 1 launched"
GADGETS_HIT_LINE="Missile client: missile 1 hit"
GADGETS_CLIENT_LINES=("Gadget client: gadget 3 of type 14" "Missile client: missile 1 created for agent 16"
    "Missile client: missile 1 launched: kind 2, target agent 1")
GADGETS_BOX_REGION="10 290 90 110"
GADGETS_ITEM_REGION="755 436 160 40"
GADGETS_ITEM_NAME="Thornwood Axe"
# The sparkle pulses: the axe's region leaves out the part of its glow at
# the largest (GADGETS_ITEM_PULSE, "x y width height" within the region),
# and among GADGETS_SPARKLE_SAMPLES pictures a fifth of a second apart one
# shows at least GADGETS_SPARKLE_MIN_PIXELS bright ones over the axe.
GADGETS_ITEM_PULSE="46 0 64 40"
GADGETS_SPARKLE_REGION="812 440 40 40"
GADGETS_SPARKLE_SAMPLES=25
GADGETS_SPARKLE_MIN_PIXELS=60
GADGETS_FLIGHT_REGION="490 330 95 150"
GADGETS_FLIGHT_MIN_PIXELS=150
# The Inventory stage: the key that opens the window, its texts (the
# title, the used and total slots of the two bags, the section of the
# backpack, the potions' stack), its regions "name x y width height" (the
# top rows, the backpack's grid and the money row), the drags "x y dx dy"
# of the potions from the first slot to the eighth, empty, and of the
# sword (fifth) onto the helm (second), and the servers' lines of each.
INVENTORY_KEY=i
HERO_KEY=h
HERO_TEXTS=("Hero" "Equipment" "Alda" "Level 12 Warrior" "Attributes" "Power" "92" "Precision" "83" "Toughness" "88"
    "Vitality" "85")
HERO_DOLL_REGION="600 180 240 560"
HERO_DOLL_DRAWN_LINE="Hero: the paper doll is drawn."
HERO_REGIONS=("Doll $HERO_DOLL_REGION" "Armour 495 125 60 355" "Weapons 495 495 60 235" "Back 905 385 180 160"
    "Attributes 893 65 200 310")
HERO_HELM_DRAG="376 157 150 0"
HERO_HEAD_SLOT_REGION="497 127 55 55"
HERO_EQUIP_LINES=("game recv InventoryEquip(55) c1 ok item 211 Apprentice Helm slot 22 -> equipment 5"
    "game send InventoryEquip(98) c1 ok agent 1 item 211 Apprentice Helm equipment slot 5")
HERO_DOLL_DRAG="700 500 120 0"
HERO_DYE_TOGGLE="518 88"
HERO_DYE_PANEL_REGION="228 68 250 200"
HERO_CLAY_SWATCH="442 202"
HERO_COAT_PATCH="584 257"
HERO_COAT_PATCH_REGION="558 245 52 25"
# The Chat stage: the chat window (its region, its view button "x y"), the
# line said and the servers' lines of it and of the friend's answer, the
# texts of the log, the log's region, the new-tab button "x y" and the
# first tab's label.
CHAT_WINDOW_REGION="5 526 400 190"
CHAT_VIEW_BUTTON="17 704"
CHAT_TAB_TEXTS=("Chat" "Combat" "+" "[Say]" "Press Enter to chat")
CHAT_SAID="hello there"
CHAT_SAID_LINES=("game recv ChatLine(73) c1 ok channel 8 text=hello?there"
    "game send ChatText(252) c1 ok text=hello?there" "game send ChatShow(253) c1 ok channel 8 from Alda")
CHAT_ANSWER_LINES=("game send ChatText(252) c1 ok text=Hello,?Alda!?Well?met?in?the?valley."
    "game send ChatShow(253) c1 ok channel 8 from Brannoc")
CHAT_LOG_TEXTS=("Alda" ": hello there" "Brannoc" ": Hello, Alda! Well met in the valley.")
CHAT_LOG_REGION="5 640 400 52"
CHAT_NEW_TAB="195 536"
CHAT_NEW_TAB_TEXTS=("New Tab" "Say" "Guild" "Whisper")
CHAT_FIRST_TAB="Chat"
# The Social stage: the user menu on the friend's name, its entries and
# region; the party's portal lines both ways and the party frame's region
# with the portrait (the pointer on it opens its tool tip); the contacts
# window's key, its texts and its list's region; the mail's lines both ways,
# the compose page's fields, the inbox and read page's regions.
SOCIAL_FRIEND=Brannoc
SOCIAL_MENU_TEXTS=("Whisper" "Invite to Party" "Send Mail" "Block")
SOCIAL_MENU_REGION="5 690 127 97"
SOCIAL_PARTY_LINES=("portal recv Channel/Join c1 ok"
    "portal send Channel/Join c1 200 joined channel kx2:Party-1 as admin"
    "portal recv Channel/Invite c1 ok"
    "portal send Channel/Invite c1 200 invited kx2:Brannoc.4821 into kx2:Party-1"
    "portal send Presence/UserInfo c1 user kx2:Brannoc.4821 accepts, member of kx2:Party-1")
SOCIAL_PARTY_REGION="8 40 150 130"
SOCIAL_PORTRAIT="62 112"
SOCIAL_TOOL_TIP_REGION="0 0 420 300"
SOCIAL_CONTACTS_KEY=y
SOCIAL_CONTACTS_TEXTS=("Friends" "Brannoc (Brannoc)")
SOCIAL_CONTACTS_REGION="505 205 330 60"
SOCIAL_COMPOSE_TEXTS=("Compose" "Inbox" "To:" "Subject:" "Send")
SOCIAL_SUBJECT_FIELD="820 173"
SOCIAL_BODY_FIELD="790 300"
SOCIAL_SUBJECT="Greetings"
SOCIAL_BODY="The river is high today."
SOCIAL_SENT_LINES=("game recv MailSendItems(100) c1 ok request 1 items 0"
    "game recv MailSendBody(101) c1 ok request 1 body of 24 characters"
    "game recv MailSend(102) c1 ok request 1 to Brannoc subject=Greetings coins 0"
    "game send MailResult(352) c1 ok request 1 response 0 Success, delivered to Brannoc's mailbox, his answer in 3000 ms")
SOCIAL_SENT_TEXT="Your mail is on its way."
SOCIAL_ANSWER_LINES=("game send MailItem(345) c1 ok parcel 1000 item 9000 Minor Healing Potion x3"
    "game send MailBody(346) c1 ok parcel 1000 body of 93 characters"
    "game send MailParcel(348) c1 ok parcel 1000 from Brannoc subject=Re:?Greetings coins 0")
SOCIAL_ANSWER_SUBJECT="Re: Greetings"
SOCIAL_INBOX_REGION="290 205 300 30"
SOCIAL_READ_LINE="game recv MailRead(93) c1 ok parcel 1000 read"
SOCIAL_READ_TEXTS=("Brannoc" "Re: Greetings"
    "Well met, Alda! Your letter found me by the river. Take these potions for the road. - Brannoc")
SOCIAL_READ_REGION="600 140 395 540"
# The Guild stage: the line of the guild's records the portal sends at
# sign-in; the guild window's key, its main page's texts and regions (the
# title with the guild's name, the header with crest, name, tag and
# influence, the message of the day with its author); the join tab "x y",
# its texts and regions (the guild among hers, its info panel's header);
# the main tab "x y"; the crest's edit button; the emblem editor's texts,
# its preview's region, the other background and colour "x y"; the
# emblem's lines both ways and the crest's region on the main page.
GUILD_RECORDS_LINE="portal send Group/GroupInfo c1 group Order?of?the?Ember?Tide whole: 4 members, 3 roles, 14 app data"
GUILD_KEY=g
GUILD_MAIN_TEXTS=("Order of the Ember Tide (Demonstration World)" "Order of the Ember Tide" "[EMBR]" "12,500"
    "Edit Emblem" "Message of the Day" "Muster at the Lowlands keep at dusk. Bring banners and a full quiver."
    "Brannoc" "Guild History")
GUILD_MAIN_REGIONS=("Title 255 40 430 30" "Header 228 66 460 100" "Motd 228 308 248 188")
GUILD_JOIN_TAB="205 296"
GUILD_JOIN_TEXTS=("Create Guild" "Your Guilds" "Order of the Ember Tide [EMBR]" "Invitations" "Leave"
    "Stop Representing")
GUILD_JOIN_REGIONS=("Joined 228 100 250 60" "Info 490 66 200 100")
GUILD_MAIN_TAB="205 120"
GUILD_EDIT_EMBLEM="Edit Emblem"
GUILD_EDITOR_TEXTS=("Guild Emblem" "Emblems" "Backgrounds" "Preview" "Colors" "OK" "Cancel" "Apply")
GUILD_PREVIEW_REGION="717 160 226 226"
GUILD_NEW_BACKGROUND="428 518"
GUILD_NEW_COLOUR="764 482"
GUILD_EMBLEM_LINES=("game recv GuildSetEmblem(179) c1 ok emblem 3,2,0,2,11,1"
    "game send GuildEmblem(591) c1 ok Order?of?the?Ember?Tide emblem 3,2,0,2,11,1"
    "portal send Group/GroupInfo c1 group Order?of?the?Ember?Tide changed:")
GUILD_CREST_REGION="228 66 64 64"

# The GuildPages stage: the guild window's tabs "x y" (roster, ranks,
# influence, main); the roster's texts, region and name header; the ranks'
# texts and region, the second rank and its permission box, the
# permission's lines; the influence page's texts and regions, the first
# research category, its upgrade's queue button and the queue's lines and
# texts; the history's first line and region; the vault keeper "x y", the
# vault's lines, texts and region; the potion's inventory slot and the
# drag to an empty vault slot, the deposit's lines and the region of both
# slots; the log tab, its first line and region.
PAGES_ROSTER_TAB="205 164"
PAGES_RANKS_TAB="205 252"
PAGES_INFLUENCE_TAB="205 208"
PAGES_MAIN_TAB="205 120"
PAGES_ROSTER_TEXTS=("Find or invite by name" "Name" "Level" "Ember Knight" "Brannoc (Brannoc)" "Flamewarden"
    "stage" "Kindling" "Tovald" "Seren" "12")
PAGES_ROSTER_REGION="228 100 866 160"
PAGES_NAME_HEADER="328 118"
PAGES_RANKS_TEXTS=("New Rank" "Ranks" "Flamewarden" "Ember Knight" "Kindling" "Permissions: Flamewarden" "Admin"
    "Deposit into the vault" "Set the message of the day" "Queue upgrades" "Speed up upgrades"
    "Activate tech items" "Members: 1")
PAGES_RANKS_REGION="228 66 866 200"
PAGES_SECOND_RANK="320 183"
PAGES_SECOND_RANK_TEXTS=("Permissions: Ember Knight" "Speed up upgrades")
PAGES_SPEED_UP_BOX="858 210"
PAGES_PERMISSION_LINES=("game recv GuildPermission(172) c1 ok role Ember?Knight permission"
    "portal send Group/GroupInfo c1 group Order?of?the?Ember?Tide changed:")
PAGES_INFLUENCE_TEXTS=("Guild Influence" "12,500" "Categories" "Tech Inventory" "Politics" "Art of War" "Economy"
    "Architecture" "Upgrade Queue" "Guild Vault Expansion" "Envoy Charter")
PAGES_INFLUENCE_REGION="228 66 250 390"
PAGES_FIRST_CATEGORY="255 214"
PAGES_UPGRADE_TEXTS=("Guild Feast" "A feast that mends the members' wounds." "250" "5 minutes" "Queue")
PAGES_UPGRADES_REGION="492 66 602 110"
PAGES_QUEUE_BUTTON="1052 152"
PAGES_QUEUE_LINES=("game recv GuildQueueUpgrade(166) c1 ok request 0 upgrade 11"
    "game send GuildRequestResult(587) c1 ok request 0 result 0, upgrade 11 Guild?Feast queued as item 3, influence 12250"
    "game send GuildQueueItem(577) c1 ok item 3 index 2 upgrade 11 0 s"
    "game send GuildQueueEnd(576) c1 ok 3 queued")
PAGES_QUEUED_TEXTS=("12,250" "Guild Feast")
PAGES_QUEUED_REGION="228 340 250 130"
PAGES_HISTORY_TEXTS=("kx2:stage queued Guild Feast")
PAGES_HISTORY_REGION="492 200 602 30"
PAGES_KEEPER="1025 400"
PAGES_VAULT_LINES=("game recv Signal(16) c1 ok the vault of Order?of?the?Ember?Tide opens"
    "game send GuildBankOpen(569) c1 ok Order?of?the?Ember?Tide 2 bags"
    "game send GuildBankItem(572) c1 ok bag 0 slot 0 103 Minor?Healing?Potion x10"
    "game send GuildBankReady(573) c1 ok 5 events")
PAGES_VAULT_TEXTS=("Guild Vault" "Vault" "Character Inventory" "Potions for the keep raid. Take what you need." "4/50"
    "Guild Armory" "1/20" "Withdraw")
PAGES_VAULT_REGION="518 84 560 460"
PAGES_POTION_SLOT="273 193"
PAGES_POTION_DRAG="453 -23"
PAGES_DEPOSIT_LINES=("game recv GuildDepositItem(174) c1 ok item"
    "game send GuildBankItem(572) c1 ok bag 0 slot 3 103 Minor?Healing?Potion x5"
    "game send GuildBankEvent(452) c1 ok event 6 type 0 bag 0 item 103 x5")
PAGES_DEPOSITED_REGION="240 140 840 90"
PAGES_LOG_TAB="205 164"
PAGES_LOG_TEXTS=("Log" "Guild Vault" "kx2:stage" "[Minor Healing Potion]" "[Recruit Sword]" "kx2:Brannoc.4821")
PAGES_LOG_REGION="240 70 840 120"

# The skills and traits stage: the first slot "x y" and its tool tip's
# texts and region; the elite skill's key, its servers' lines and the cast
# bar's region; the page's key, texts and regions; the locked utility
# skill "x y", its purchase's lines, the texts and region after it; the
# trait line's texts and region, its add-point button "x y", the point's
# lines and texts; the open major slot "x y", the selector's region, its
# first trait "x y", the choice's lines and the slot's region.
SKILLS_TRAITS_FIRST_SLOT="356 759"
SKILLS_TRAITS_TIP_TEXTS=("Ironbite Swing" "10" "5" "A heavy two-handed swing that bites deep into the foe in front of you."
    "Damage: 99" "Deep Wound (10½ s): 484 Damage")
SKILLS_TRAITS_TIP_REGION="353 585 308 143"
SKILLS_TRAITS_CAST_KEY=0
SKILLS_TRAITS_CAST_LINES=("game recv Signal(16) c1 ok agent 1 slot 4 Heartfire Surge target 0"
    "game send Action(10) c1 ok agent 1 skill order 256 Heartfire Surge slot 4 target 0 stage 0 for 1250 ms")
SKILLS_TRAITS_CAST_REGION="530 530 245 60"
SKILLS_TRAITS_KEY=k
SKILLS_TRAITS_PAGE_TEXTS=("Skills and Traits" "Weapon Skills" "Skills" "Traits" "Healing Skills" "Utility Skills"
    "Elite Skills" "Skill Points" "8" "2")
SKILLS_TRAITS_PAGE_REGIONS=("SideBar 228 68 240 165" "Grid 490 110 605 650")
SKILLS_TRAITS_LOCKED_ENTRY="868 440"
SKILLS_TRAITS_BUY_LINES=("game recv PurchaseSkill(155) c1 ok skill 30 Iron Resolve for 2 points, 6 left"
    "game send SkillUnlock(212) c1 ok skill 30 Iron Resolve" "game send SkillPoints(535) c1 ok 6 points")
SKILLS_TRAITS_BOUGHT_TEXTS=("6")
SKILLS_TRAITS_BOUGHT_REGION="836 405 70 75"
SKILLS_TRAITS_LINE_TEXTS=("Traits" "Strength" "Adept" "Master" "Grandmaster" "10" "+20" "+15" "Trait Points")
SKILLS_TRAITS_LINE_REGION="490 110 605 125"
SKILLS_TRAITS_ADD_POINT="509 182"
SKILLS_TRAITS_POINT_LINES=("game recv TraitLinePoints(154) c1 ok line 3 points 10 -> 11, 1 of 12 left"
    "game send TraitState(240) c1 ok 1 active, 1 equipped, line points 11")
SKILLS_TRAITS_POINT_TEXTS=("11" "+21" "+16")
SKILLS_TRAITS_MAJOR_SLOT="769 182"
SKILLS_TRAITS_SELECTOR_REGION="660 150 218 190"
SKILLS_TRAITS_FIRST_MAJOR="693 268"
SKILLS_TRAITS_MAJOR_LINES=("game recv TraitMajor(70) c1 ok trait 23 Heavy Blows in major slot 0 of line 3"
    "game send TraitMajors(244) c1 ok line 3 majors 23 0 0")
SKILLS_TRAITS_MAJOR_REGION="740 150 60 65"
HERO_COAT_REGION="645 300 145 150"
HERO_DYE_LINES=("game recv InventoryDye(29) c1 ok item 2 Recruit Coat equipment 2 colours 12 15 15 15 -> dyes 11 0 0 0"
    "game send ItemColors(316) c1 ok item 2 dyes 11 0 0 0")
POINTER_REST="700 60"
INVENTORY_TEXTS=("Inventory" "11/30" "Show bags" "Search" "Traveler Backpack" "5")
INVENTORY_GRID_REGION="80 336 240 240"
INVENTORY_REGIONS=("Top 78 206 270 126" "Grid $INVENTORY_GRID_REGION" "Money 78 578 265 22")
INVENTORY_POTION_DRAG="111 368 177 59"
INVENTORY_SWORD_DRAG="111 427 59 -59"
INVENTORY_MOVE_LINES=("game recv InventoryMove(31) c1 ok item 202 Minor Healing Potion x5 slot 0 -> slot 7"
    "game send InventoryMove(99) c1 ok agent 1 item 202 -> slot 7")
INVENTORY_SWAP_LINES=("game recv InventoryMove(31) c1 ok item 206 Recruit Sword x1 slot 4 -> slot 1 swapping with item 203"
    "game send InventoryMove(99) c1 ok agent 1 item 206 -> slot 1")
# Where the licence prompt shows its check box and Accept, and the
# agreement version the demonstration set carries (the Licence stage).
LICENCE_CHECK_X=348
LICENCE_CHECK_Y=658
LICENCE_ACCEPT_X=900
LICENCE_ACCEPT_Y=685
AGREEMENT_VERSION=1
# The servers' line for the account's characters of a login.
CHARACTERS_SENT_LINE="auth send Character"
# The GameLoad stage: the loading scene's progress bar with its
# percentage on the 1280 x 800 screen (x y width height; masked in the
# picture's comparison, watched for its advance) and the servers' lines of
# the join road in their order.
PROGRESS_BAR="300 689 820 52"
# The Agents stage: the servers' lines of the agents placed on map 15, and
# the height a character rests at over the start point: the ground's (z -8:
# the map's land is lifted 8 above its water plane) less the character
# collider's keep distance of 1.6 (0.05 kit units).
AGENT_LINES=("game send ControlledAgent(38)" "game send CreateChar(12) c1 ok agent 1"
    "game send WorldEnterChar(18) c1 ok agent 1" "game send WorldReveal(21) c1 ok agent 1"
    "game send CreateChar(12) c1 ok agent 2" "game send CreateKeyframed(14)" "game send MoveOnRail(593)")
REST_Z=-9.6
# The CharacterClient stages: the servers' lines of the player's and its
# character's messages in their order, Bren's record as the client logs it
# (level 30, ranger 4, health 100 + 20 a level), and the client's requests.
CHARACTER_LINES=("game send PlayerCreate(150) c1 ok player 1 Bren" "game send ControlledAgent(38)"
    "game send CoreStats(54) c1 ok agent 1 level 30 profession 4" "game send Health(82) c1 ok agent 1 health 700"
    "game send Endurance(75) c1 ok agent 1" "game send InventoryCreate(94) c1 ok agent 1"
    "game send InventoryReady(95) c1 ok agent 1" "game send PlayerOwned(153) c1 ok player 1 agent 1"
    "game send Finalize(49) c1 ok agent 1" "game send PlayerControl(154) c1 ok player 1 agent 1"
    "game send PlayerAge(155) c1 ok player 1" "game send WorldEntered(152) c1 ok"
    "game send CharacterPrefs(525) c1 ok")
CONTROLLED_LINE="Character client: controlled character Bren finalized: level 30, profession 4, health 700/700"
# The Environment stage: where the world description places the second
# character for its entry into map 15's sphere zone (x y from the map's
# start point: the zone's centre, 2,500 east of it, within its inner radius
# of 1,000), and the servers' lines of each entry's point.
ZONE_POSITION="2500 0"
ENTRY_LINES=("game send LoadMap(387) c1 ok map 15 at 0 0 facing 0"
    "game send CreateChar(12) c1 ok agent 1 player at 0.00 0.00 -100.00")
ZONE_LINES=("game send LoadMap(387) c1 ok map 15 at 2500 0 facing 0"
    "game send CreateChar(12) c1 ok agent 1 player at 2500.00 0.00 -100.00")
# The Sky stage: the world's time of day of each entry, the servers' line
# of the game clock sent and the client's line of the daylight it handed
# to the map's environment (the clock it names has run on a little since
# the server set it).
DAY_TIME="12:00"
NIGHT_TIME="00:00"
STARS_REGION="0 0 680 55"
STARS_GRAY="15%"
STARS_MIN_PIXELS=20
DAY_LINES=("game send LoadMap(387) c1 ok map 15 at 0 0 facing 0" "game send TimeOfDay(484) c1 ok $DAY_TIME rate 1")
NIGHT_LINES=("game send LoadMap(387) c1 ok map 15 at 0 0 facing 0" "game send TimeOfDay(484) c1 ok $NIGHT_TIME rate 1")
DAY_DAYLIGHT_LINE="daylight 1.00 to the map's environment"
NIGHT_DAYLIGHT_LINE="daylight 0.00 to the map's environment"
# The WorldView stage: the drag that turns the camera (from the window's
# middle), and how much of the picture the turn must change.
DRAG_X=640
DRAG_Y=400
DRAG_PIXELS=200
TURN_MIN_PERCENT=10
# The Walk stage: the default bindings' forward key (W) and left-turn key
# (A; the arrows left and right strafe), how long each is held, the
# servers' lines of the walk and how far it must go (units between the
# first and the last position report; the hold walks about 620).
WALK_FORWARD_KEY=w
WALK_FORWARD_SECONDS=2
WALK_TURN_KEY=a
WALK_TURN_SECONDS=0.5
WALK_LINES=("game recv MoveDirection(8) c1 ok agent 1 move" "game recv SetFacing(15) c1 ok agent 1 facing"
    "game recv ReportPosition(14)")
WALK_MIN_UNITS=300
# The walk changes about 60 % of the picture, the drag about 30 %. How far a
# hold or a drag turns depends on when the client sees the input's end (a
# busy machine sees it a movement step or a frame later), so a turned
# picture is matched only where that does not move it: the sky band above
# the hills and the body of the character, which the camera keeps in the
# middle ("x y width height"; a quiet and a busy machine's ends differ
# there in under 3 %, elsewhere in 12-15 %; the band keeps below the clouds'
# lowest edge, which a turn further brings down to row 56, and above the
# hills' edge, which a walk further, on a machine busy with thirteen stages,
# brought up to row 69).
WALK_MIN_PERCENT=2
STEADY_REGIONS=("0 58 900 9" "626 610 28 90")
STEADY_MAX_PERCENT=5
# A texture that failed to load shows the device's magenta and white
# placeholder; pixels within PLACEHOLDER_FUZZ of magenta count as it.
PLACEHOLDER_FUZZ=25%
# The client's frame-rate limit (its -fps): a picture settles within half
# a second at any rate above a few frames, and each frame drawn beyond
# that cost the software renderer a processor's time. The stages that
# move by held keys (WorldView, Walk) keep the display's rate, since the
# distance moved depends on the frames a hold spans.
CLIENT_FPS=10
case $stage in WorldView | Walk | Road | Objectives | Instances | WorldMap | Hints) CLIENT_FPS=0 ;; esac
REQUEST_LINES=("game recv ClientReady(69) c1 ok" "game recv Loaded(109)" "game send EnterGame(382)")
JOIN_ROAD_LINES=("auth recv Redirect" "game recv Join" "game recv Hello(117)" "game send MapInfo(390)"
    "game recv ReadyLanguages(116)" "game send LoadMap(387)" "game recv MapLoaded(112)")
# The Objectives stage: the demo world's story quest and its event on the
# road, whose three thornlings fall to one strike each.
OBJ_WORLD_LINES=("quest = 2" "event = 1 1000 0 400 3"
    "event-creature = Thornling 1050 120 100 8 2000" "event-creature = Thornling 1100 -100 100 8 2000"
    "event-creature = Thornling 1150 60 100 8 2000")
OBJ_FORWARD_SECONDS=3
OBJ_QUEST_LINES=("game send QuestReported(580) c1 ok player 1" "game send QuestSetActive(196) c1 ok player 1 quest 2"
    "game send QuestAnnounce(197) c1 ok player 1" "game send QuestSetGoal(199) c1 ok player 1 goal 1"
    "game send EventAdded(286) c1 ok event 1" "game send ObjectiveCounter(409) c1 ok objective 1 counter 0 of 3"
    "game send EventObjectiveAdded(294) c1 ok event 1 objective 1")
OBJ_ACTIVATED_LINE="game send EventActivated(283) c1 ok event 1"
OBJ_QUEST_TEXTS=("The Watch Post" "Level 10" "Reach the watch post on the valley road." "Reach the watch post")
OBJ_EVENT_TEXTS=("Thornling Trouble" "Level 11" "0/3")
OBJ_SECOND_GOAL_TEXTS=("Help the watch drive the thornlings off." "Drive off the thornlings"
    "Report to the watch captain")
OBJ_END_TEXTS=("Thornling Trouble" "Event complete" "350" "40")
# The tracker's story quest, its event, the announcement's medal within
# its turning rays (its result's amounts count up: their texts are
# checked), the close button.
OBJ_QUEST_REGION="990 8 285 110"
OBJ_EVENT_REGION="990 125 285 55"
OBJ_MEDAL_REGION="955 178 36 36"
OBJ_CLOSE="1253 144"
# The Instances stage: the hollow's gate on the terrace, its reach wide
# enough for a hold's step or two past its edge (the gate stays ahead), and
# the kick warning 3 s after the hollow's entry. Forward is held in short
# steps until each place is reached.
INST_WORLD_LINES=("instance-entrance = 1400 0 400" "instance-kick = 3000 0")
INST_WALK_STEP_SECONDS=0.5
INST_WALK_STEPS=16
INST_ENTRY_LINES=("game send SectorEntered(481) c1 ok sector 1" "game send FloorChangers(362) c1 ok 1 changer: stairs"
    "game send AgentMarker(366) c1 ok marker 1" "game send PositionMarker(367) c1 ok marker 2 entrance"
    "game send PositionMarker(367) c1 ok marker 3 shrine" "game send StoryEntrance(613) c1 ok at 1400.00 0.00"
    "game send SectorReveals(482) c1 ok sectors 1 2" "game send PointOfInterestReveals(441) c1 ok points of interest 1 2"
    "game send Shrine(440) c1 ok point of interest 1")
INST_FLOOR_LINE="Map layout: floor 1 (area 7e5a001500000003, flags 0x0), was floor 0"
INST_OFFER_LINES=("game send InstanceOffer(78) c1 ok group 0" "game send InstanceEntry(310) c1 ok group 0 entry 1"
    "game send InstanceOfferReady(536) c1 ok group 0")
INST_JOIN_TEXTS=("Thornwood Hollow" "Decline")
INST_JOIN_BUTTON="Join"
INST_JOIN_LINES=("game recv JoinInstance(80) c1 ok group 0 entry 1, into map 16" "game send JoinServer(396) c1 ok join of map 16"
    "game recv Join c2 ok account=$ACCOUNT character=Alda map 16" "game send LoadMap(387) c2 ok map 16"
    "game recv MapLoaded(112) c2 ok" "game send EnterGame(382) c2" "game send SectorEntered(481) c2 ok sector 3"
    "game send InstanceInfo(312) c2 ok flags 0")
INST_KICK_LINE="game send InstanceKick(611) c2 ok"
INST_KICK_TEXTS=("You will be removed from this instance and sent to Lowlands." "Not now")
INST_LEAVE_BUTTON="OK"
INST_LEAVE_LINES=("game recv LeaveInstance(81) c2 ok, back to map 15" "game send JoinServer(396) c2 ok join of map 15"
    "game recv Join c3 ok account=$ACCOUNT character=Alda map 15" "game send LoadMap(387) c3 ok map 15"
    "game recv MapLoaded(112) c3 ok" "game send EnterGame(382) c3" "game send SectorEntered(481) c3 ok sector 1")
# The compass in the HUD's corner (its frame, cut by the window's edges), the
# join and the kick dialog (their frames).
INST_COMPASS_REGION="1042 550 238 250"
# The HUD names the sector the server placed Alda in (message 481).
INST_SECTOR_TEXT="Lowlands Village"
INST_JOIN_REGION="542 361 197 79"
INST_KICK_REGION="420 361 441 79"
# The WorldMap stage: the terrace's world (its stairs, the gate's and the
# waypoint's markers), an event left of the village road whose area holds
# the start point and the walk's end (its marker shows while the event is
# active, from the first report), the one counted creature far off and
# harmless until hit, the places of the world map (the village and the
# waypoint known from the start, the wayside shrine found at the walk's
# end) and the party member's ping a second after the entry (gone, after
# its three seconds, by the compass's picture); coins to pay the travel.
WM_WORLD_LINES=("instance-entrance = 1400 0 400" "event = 1 -400 -250 600 1"
    "event-creature = Thornling 900 -700 300 8 2000" "reveal-sector = 1 0 0 1024" "reveal-sector = 4 700 0 200"
    "reveal-poi = 1 -300 300 500" "reveal-poi = 3 0 -300 100" "party-ping = 1000 -150 150" "coins = 5000")
WM_ENTRY_LINES=("game send PositionMarker(367) c1 ok marker 4 event at -400.00 -250.00"
    "game send PositionMarker(367) c1 ok marker 3 shrine at -300.00 300.00" "game send SectorReveals(482) c1 ok sectors 1"
    "game send PointOfInterestReveals(441) c1 ok points of interest 1"
    "game send Shrine(440) c1 ok point of interest 1 at -300.00 300.00 no team, available"
    "game send Shrine(440) c1 ok point of interest 3 at 150.00 350.00 no team, takes no travellers"
    "game send EventActivated(283) c1 ok event 1")
WM_PING_LINE="game send MapPing(133) c1 ok the party member pings -150.00 150.00"
WM_PING_SECONDS=3.5
# The walk: the right strafe (-y, the camera's heading kept; about 195
# units a second) for about 350 units, into the wayside shrine's place; on
# the map the waypoint and the shrine then lie apart above the arrow.
WM_WALK_KEY=Right
WM_WALK_SECONDS=1.8
WM_SHRINE_LINE="game send PointOfInterestRevealed(443) c1 ok point of interest 3 discovered"
WM_OPEN_LINE="World map: opened (map 15, floor 0)."
# The map's regions: the map about the player in the middle (the arrow,
# its trail, the waypoint to its left and the shrine to its right), the
# zoom changer and the floor changer at the right edge.
WM_MAP_REGION="440 250 400 300"
WM_ZOOM_REGION="1215 405 50 220"
WM_FLOOR_REGION="1193 628 87 110"
# The wheel turns about the view's middle (the player), two steps away and
# two back in, so the view ends at the closest zoom about the player again.
WM_WHEEL_POINT="640 400"
WM_WHEEL_STEPS=2
# The floor changer's buttons "x y" (the first floor's the lowest), and the
# lines of a floor shown.
WM_FLOOR_BUTTONS=("1241 692" "1241 675")
WM_FLOOR_LINES=("World map: floor 0 shown." "World map: floor 1 shown.")
# The waypoint "x y" on the map at the closest zoom about the player: 300
# left of the walk's end and 630 ahead of it, a continent pixel 6 world
# units, from the view's middle. A click asks for the waypoint confirmation
# (the dialog manager's refusal until that dialog exists); a double click
# sends the travel request, which the servers answer with the move.
WM_WAYPOINT="590 295"
WM_CONFIRM_LINE="Dialog 52 is not part of this client; the request is refused."
WM_CLOSED_LINE="World map: closed."
# The Stories stage: the watch captain left of the road, where the
# quartermaster stands on the right in the Vendor stage, and the map
# cinematic five seconds after the entry.
STORY_WORLD_LINES=("story-npc = 150 60" "map-cinematic = 5000" "quest = 2" "biography = 4 27 46 49 52")
STORY_TOUR_LINE="game send MapCinematic(395) c1 ok cinematic 1, 2 groups over sectors 1 2 4, speaker agent 14"
# The captain's first line, and the skip hint with the name of the key
# bound to the skip (the world map's, M).
STORY_TOUR_TEXTS=("The village lies at the foot of the terrace, where the road begins." "Press M to skip")
# The map-cinematic dialog's page: the captain's line beside his portrait.
STORY_TOUR_DIALOG_REGION="723 40 507 256"
STORY_TOUR_CLOSED_LINE="game recv MapCinematicClosed(9) c1 ok"
# The HUD's level texts and the chat's prompt, back after the tour.
STORY_HUD_TEXTS=("12" "13" "Press Enter to chat")
# Where the captain stands on the screen (left of the road, across from
# the Vendor stage's quartermaster), the servers' lines of the talk, and the
# conversation window's speaker, line and answers.
STORY_NPC_X=445
STORY_NPC_Y=380
STORY_TALK_LINES=("game recv Signal(16) c1 ok agent 1 talks to agent 14 Watch Captain Maren"
    "game send ConversationStart(262) c1 ok handle 1 with agent 14"
    "game send ConversationLine(264) c1 ok handle 1 line 1 for 20000 ms"
    "game send ConversationResponse(260) c1 ok handle 1 response 1"
    "game send ConversationResponse(260) c1 ok handle 1 response 2"
    "game send ConversationLineFinished(265) c1 ok handle 1 line 1")
STORY_TALK_TEXTS=("Watch Captain Maren" "The thornlings came down the valley road at dawn. Will you help the watch?"
    "I will help the watch." "Not today.")
# The window's line, answers and speaker (the timer bar above them runs).
STORY_TALK_REGION="222 125 770 306"
STORY_CHOICE_LINES=("game recv ConversationChoose(77) c1 ok handle 1 response 1"
    "game send ConversationEnd(266) c1 ok handle 1"
    "game send LimitedCinematic(256) c1 ok limited cinematic 1 for player 1 from line 0")
STORY_CINEMATIC_END_LINE="game recv CinematicEnded(75) c1 ok 0 (played to its end)"
# What the client logs when the limited cinematic's actors are not made
# (the captain's species names no model) or do not load (the player's copy
# never finishes): neither may be seen.
STORY_CINEMATIC_ABSENT_LINES=("Limited Cinematic Error" "Limited cinematic: actor models not ready")
# The hero window's story tab, its list (the personal story and the
# quest the world gives) and the personal story's title; the page's
# banner, portrait and title.
STORY_TAB="205 208"
STORY_LIST_TEXTS=("Personal Story" "The Watch Post")
STORY_TITLE_TEXT="The Story of Alda"
# Alda's biography answers (the world's biography line, 129) on the
# personal story's page, one line each.
STORY_BIOGRAPHY_LINE="game send Biography(129) c1 ok 5 answers"
STORY_BIOGRAPHY_TEXTS=("My mark as a Warrior: A crest." "How I face the world: Ferocity."
    "My past among the Human: An old family." "How I was raised: In a city." "What calls me on: Duty.")
STORY_PAGE_REGION="480 66 600 500"
WM_TRAVEL_LINES=("game recv PointOfInterest(61) c1 ok to point of interest 1, the player travels to Lowlands Waypoint"
    "game send MoveTeleport(30) c1 ok agent 1 to Lowlands Waypoint at -300.00 300.00")
OBJ_END_LINES=("game send EventAnnouncement(280) c1 ok event 1" "game send EventNotice(281) c1 ok event 1"
    "game send EventEnded(282) c1 ok event 1 success" "game send QuestCompleteStep(201) c1 ok player 1 step 2")
# The Hints stage: the world's rewards after Alda's first move (the
# point of interest of the hollow's gate, the Thornwood Axe with 250
# coins, level 13), each well after the one before has been seen, and her
# account's flag that has the announcer show new items and coins.
HINTS_WORLD_LINES=("coins = 5000" "reward-poi = 4000 2" "reward-item = 14000 105 250" "reward-level = 26000 13")
HINTS_ACCOUNT_FLAGS=AutoLootContainers
# The movement hint comes after two minutes without a move: its text with
# the default keys' names (the overlay's labels show the same letters).
HINTS_MOVEMENT_TEXTS=("Press W to walk forward and S to walk back; A and D turn you left and right." "W" "A" "S" "D")
HINTS_MOVEMENT_WAIT_SECONDS=200
HINTS_DONE_LINE="Hint: hint 1 done"
# The hint's mark-done request names its index.
HINTS_OPTION_LINE="game recv AccountOption(27) c1 ok option 1"
HINTS_WALK_SECONDS=1
HINTS_POI_LINE="game send PointOfInterestRevealed(443) c1 ok point of interest 2 discovered, the world's reward"
HINTS_REWARD_TEXTS=("Hollow Gate")
HINTS_ITEM_LINES=("game send ItemCreateWeapon(332) c1 ok item" "game send InventoryAdd(91) c1 ok agent 1 item"
    "game send InventoryCoins(107) c1 ok agent 1 coins 5250")
HINTS_ITEM_TEXTS=("Thornwood Axe")
HINTS_LEVEL_LINES=("game send Level(60) c1 ok agent 1 level 13" "game send EffectiveLevel(515) c1 ok agent 1 level 13")
HINTS_PROMPT_TEXTS=("Level Up!" "Spend Points")
HINTS_LEVEL_TEXT="Level Up!"
# The regions compared: the floating movement hint (its text, picture and
# key labels), the reward panel, the announcer's item and coin icons (their
# tiles' backgrounds let the world through), the level prompt; the
# announcer's item name (left of its tile) and the banner's text stand over
# the world, whose clouds drift: they are found in the frame log and by
# their bright pixels (the banner's in a burst of pictures: it stands for
# two seconds).
HINTS_MOVEMENT_REGION="450 419 446 166"
HINTS_REWARD_REGION="998 376 272 64"
HINTS_ANNOUNCER_ITEM_REGION="1212 521 44 44"
HINTS_ANNOUNCER_COIN_REGION="1222 483 24 24"
HINTS_ANNOUNCER_NAME_REGION="1100 525 110 30"
HINTS_PROMPT_REGION="465 353 350 128"
HINTS_BANNER_TRAY_REGION="0 176 1280 64"
HINTS_BANNER_TEXT_REGION="595 196 92 27"
HINTS_BANNER_MIN_BRIGHT=150
# The quick-launch tray's inventory button (the second of the row at the
# top left) and the inventory it opens, the axe in its twelfth slot.
HINTS_INVENTORY_BUTTON="48 16"
HINTS_INVENTORY_TEXTS=("Inventory" "12/30")
# The Achievements stage (docs/demo-achievements.md): the account's side of
# map 15, the banker where the Stories stage's captain stands, the survey
# three seconds after the entry, Alda's coins.
ACH_WORLD_LINES=("coins = 5000" "achievements = yes" "collections = yes" "account-vault = 40 0"
    "banker = 150 60" "survey = 3000")
ACH_ENTRY_LINES=("game send ProgressCounter(195) c1 ok progress 4 creatures defeated 3"
    "game send AchievementPoints(566) c1 ok player 1 points 100 20 5 (125 in all)"
    "game send AccountVaultCoins(43) c1 ok vault coins 40"
    "game send Collection(51) c1 ok collection 2 Field Provisions, 1 slots stored" "game send EnterGame(382) c1")
# The survey form: its title, questions and buttons; each question rated
# 4 (its rating frame's fourth button), then Submit.
ACH_SURVEY_LINE="game send SurveyOffer(225) c1 ok survey 1 of definition 1"
ACH_SURVEY_TEXTS=("Your Journey So Far" "How much did you enjoy the Lowlands?" "How clear were the hints?"
    "How likely are you to return tomorrow?" "Submit" "Cancel")
ACH_SURVEY_RATING=4
# The form at the top right (its solid backgrounds).
ACH_SURVEY_REGION="1040 0 240 283"
ACH_SURVEY_LINES=("game recv SurveyAnswer(67) c1 ok survey 1 question 0 answer 4"
    "game recv SurveyAnswer(67) c1 ok survey 1 question 1 answer 4"
    "game recv SurveyAnswer(67) c1 ok survey 1 question 2 answer 4"
    "game recv SurveyResult(66) c1 ok survey 1 first answer after")
# The hero window's achievements tab (the fifth), the page's categories in
# their order, the summary's points and the daily slayer's entry.
ACH_TAB="205 292"
ACH_CATEGORIES=("Daily Feats" "Monthly Feats" "Alchemy" "Exploration")
ACH_PAGE_TEXTS=("Achievement Points" "125" "Daily Slayer" "Creatures defeated: 3/5" "Daily Explorer" "Complete")
ACH_SUMMARY_REGION="225 55 250 140"
ACH_ENTRY_REGION="492 226 593 76"
# The banker on the screen (a click targets her, a right click talks to
# her), the servers' lines of the talk, the bank page's texts (the vault's
# coins 40) and its coins and buttons (the account value left of them
# stands over the HUD, which shows through).
ACH_BANKER_X=445
ACH_BANKER_Y=380
ACH_BANKER_LINES=("game recv Signal(16) c1 ok agent 1 talks to agent 15 Banker Tamsin"
    "game send SessionOpen(177) c1 ok the account storage with agent 15")
ACH_BANK_TEXTS=("Account Inventory" "Bank" "Deposit" "Withdraw" "40")
ACH_BANK_REGION="905 714 195 52"
# A deposit of 10 coins: Deposit opens the entry, the copper field (its 0
# cleared) takes the amount, Deposit sends it; the vault's coins then read 50 (the bank
# page's row of the account value, the vault's coins and the buttons).
ACH_COPPER_FIELD="1065 723"
ACH_DEPOSIT_AMOUNT=10
ACH_DEPOSIT_LINES=("game recv AccountDeposit(18) c1 ok 10 coins into the vault"
    "game send InventoryCoins(107) c1 ok agent 1 coins 4990" "game send AccountVaultCoins(43) c1 ok vault coins 50")
ACH_COINS_TEXT="50"
# The collections tab, its sections and the drag of the potions (the
# sidebar inventory's first slot) onto the provisions' first slot.
ACH_COLLECTIONS_TAB="205 163"
ACH_COLLECTION_TEXTS=("Recruit Wardrobe" "Field Provisions" "1 stored")
ACH_COLLECTION_REGION="493 97 600 195"
ACH_POTIONS_SLOT="259 155"
ACH_PROVISIONS_SLOT="525 257"
ACH_STORE_LINES=("game recv CollectionStore(20) c1 ok item 202 Minor Healing Potion slot 0 x5 -> collection 2 slot 0"
    "game send InventoryRemove(100) c1 ok agent 1 item 202"
    "game send CollectibleCount(50) c1 ok collection 2 slot 0 count 5")
ACH_SLOT_REGION="496 228 58 58"
work=$(mktemp -d)
pid=
changed_pixels=
server=
xvfb=
demo_pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null;
      [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null;
      [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY KX_ASSET_ACCESS_TOKEN KX_KEY_BINDINGS
# The client logs its visible frames once each screen has settled.
export KX_STAGE_FRAME_LOG=1
content="$work/content"
requests="$work/requests"
expected="$pictures/Stage-$stage.png"

fail() {
    echo "$stage: $1"
    [ -s "$work/stderr" ] && tail -n 40 "$work/stderr"
    [ -s "$work/demo.log" ] && echo "$stage: the demo servers' log (without the position reports):" &&
        grep -v "ReportPosition" "$work/demo.log" | tail -n 20
    [ -s "$work/shot.ppm" ] && convert "$work/shot.ppm" "${TMPDIR:-/tmp}/Stage-$stage-seen.png" &&
        echo "$stage: the picture seen is ${TMPDIR:-/tmp}/Stage-$stage-seen.png"
    exit 1
}

for program in Xvfb xdotool import compare identify convert; do
    command -v "$program" >/dev/null || fail "$program is missing (scripts/install-deps installs it)"
done


. "$(dirname "$0")/Kx2ClientTestLib.sh"

serve_demo() {
    demo_content
    "$asset_server" "$content" --port 0 --verbose >"$work/port" 2>"$requests" &
    server=$!
    for _ in $(seq 100); do
        [ -s "$work/port" ] && break
        sleep 0.05
    done
    assetsrv="127.0.0.1:$(head -n 1 "$work/port")"
}

# The demo servers with one account, on free loopback ports: $portal and
# $authsrv, their log in $work/demo.log.
serve_accounts() {
    [ -x "$demo" ] || fail "no demo servers program"
    printf '%s\n' "$PASSWORD" | "$demo" --world "$work/world.txt" --add-account "$ACCOUNT" \
        >/dev/null 2>"$work/demo.err" || fail "no account: $(cat "$work/demo.err")"
    cat "$(dirname "$0")/../DemoServers/DemoCharacters.txt" >>"$work/world.txt"
    # The Guild stage's account leads the demo guild, whose officer is the
    # scripted friend; the Chat, Social and Guild stages' account has the
    # friend who answers.
    case $stage in Guild | GuildPages) cat "$(dirname "$0")/../DemoServers/DemoGuild.txt" >>"$work/world.txt" ;; esac
    case $stage in Chat | Social | Guild | GuildPages) cat "$(dirname "$0")/../DemoServers/DemoFriend.txt" >>"$work/world.txt" ;; esac
    # The world withholds the character's finalization (a setting of the
    # whole world, before the first account) where the loading scene is
    # to stay.
    case $stage in
    GameLoad | Agents | CharacterClientWithheld) sed -i '1i withhold-finalize = yes' "$work/world.txt" ;;
    SkyDay) sed -i "1i time-of-day = $DAY_TIME" "$work/world.txt" ;;
    SkyNight) sed -i "1i time-of-day = $NIGHT_TIME" "$work/world.txt" ;;
    Hud) sed -i "1i hurt-player = $HUD_HURT\ndowned-time = $HUD_DOWNED_MS" "$work/world.txt" ;;
    Combat) sed -i "1i creature = $COMBAT_CREATURE" "$work/world.txt" ;;
    Targets) sed -i "1i creature = $COMBAT_CREATURE\ncreature = $TARGETS_FAR_CREATURE" "$work/world.txt" ;;
    Gadgets) sed -i "1i creature = $COMBAT_CREATURE\ncreature-ranged = yes\nitem = $GADGETS_ITEM" "$work/world.txt" ;;
    Vendor) sed -i "1i creature = $VENDOR_CREATURE\ncreature-loot = yes\nvendor = $VENDOR_PLACE\ncoins = $VENDOR_COINS" "$work/world.txt" ;;
    Objectives) printf '%s\n' "${OBJ_WORLD_LINES[@]}" | cat - "$work/world.txt" >"$work/world.new" &&
        mv "$work/world.new" "$work/world.txt" ;;
    Instances) printf '%s\n' "${INST_WORLD_LINES[@]}" | cat - "$work/world.txt" >"$work/world.new" &&
        mv "$work/world.new" "$work/world.txt" ;;
    WorldMap) printf '%s\n' "${WM_WORLD_LINES[@]}" | cat - "$work/world.txt" >"$work/world.new" &&
        mv "$work/world.new" "$work/world.txt" ;;
    Stories) printf '%s\n' "${STORY_WORLD_LINES[@]}" | cat - "$work/world.txt" >"$work/world.new" &&
        mv "$work/world.new" "$work/world.txt" ;;
    Hints) printf '%s\n' "${HINTS_WORLD_LINES[@]}" | cat - "$work/world.txt" >"$work/world.new" &&
        mv "$work/world.new" "$work/world.txt" ;;
    Achievements) printf '%s\n' "${ACH_WORLD_LINES[@]}" | cat - "$work/world.txt" >"$work/world.new" &&
        mv "$work/world.new" "$work/world.txt" ;;
    esac
    # The second character, the description's last, enters the sphere zone.
    [ "$stage" = EnvironmentZone ] && echo "  position = $ZONE_POSITION" >>"$work/world.txt"
    # The Licence stage's account accepted no agreement yet.
    [ "$stage" = Licence ] && echo "terms = 0" >>"$work/world.txt"
    # The Widgets stage's account has progress on its way to the medals.
    if [ "$stage" = Widgets ]; then
        "$demo" --world "$work/world.txt" --set-progress "$ACCOUNT" --progress "$WIDGETS_PROGRESS" \
            >/dev/null 2>"$work/demo.err" || fail "no progress: $(cat "$work/demo.err")"
    fi
    # The Hints stage's account loots containers at once.
    if [ "$stage" = Hints ]; then
        "$demo" --world "$work/world.txt" --set-progress "$ACCOUNT" --progress "" --flags "$HINTS_ACCOUNT_FLAGS" \
            >/dev/null 2>"$work/demo.err" || fail "no account flags: $(cat "$work/demo.err")"
    fi
    # The key the demo content packs are enciphered under, handed out at login.
    "$demo" --world "$work/world.txt" --set-content-key "$(dirname "$0")/../ContentPack/Demo/ContentKey.txt" \
        >/dev/null 2>"$work/demo.err" || fail "no content key: $(cat "$work/demo.err")"
    # The ports' file exists before the servers write it; they may take a
    # while on a busy machine (30 s at most).
    : >"$work/demo.ports"
    "$demo" --world "$work/world.txt" --log "$work/demo.log" --quiet >"$work/demo.ports" 2>"$work/demo.err" &
    demo_pid=$!
    for _ in $(seq 600); do
        [ "$(wc -l <"$work/demo.ports")" -ge 3 ] && break
        sleep 0.05
    done
    portal=$(sed -n 's/^portal //p' "$work/demo.ports")
    authsrv=$(sed -n 's/^auth //p' "$work/demo.ports")
    [ -n "$portal" ] && [ -n "$authsrv" ] || fail "the demo servers did not start: $(cat "$work/demo.err")"
}

# Waits up to 30 s for a line of the demo servers' log that holds the text.
wait_logged() {
    for _ in $(seq 300); do
        grep -qF -- "$1" "$work/demo.log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the demo servers logged no \"$1\""
}

type_text() {
    timeout 20 xdotool windowfocus --sync "$window" type --delay 20 "$1" || fail "text not typed"
}

# The game window's picture, into $work/shot.ppm: the shots of a stage
# are kept unpacked (a PNG's packing took more time than the comparisons),
# the expected and the seen pictures are PNG files. A shot of a window that
# went away (the client stopped) waits for ever: it is given 20 s, and the
# next check of the client then names the stop.
take_picture() {
    timeout 20 import -window "$window" "$work/shot.ppm" 2>/dev/null
}

# Whether two pictures differ (by more than PICTURE_FUZZ) in at most
# PICTURE_SETTLED_PERMYRIAD of their pixels; the count in $changed_pixels.
pictures_close() {
    local changed total
    changed=$(compare -metric AE -fuzz "$PICTURE_FUZZ" "$1" "$2" null: 2>&1)
    total=$(identify -format "%w*%h" "$2" 2>/dev/null)
    case $changed$total in
    *[!0-9*]* | '') return 1 ;;
    esac
    changed_pixels="$changed of $((total))"
    [ $((changed * 10000)) -le $((total * PICTURE_SETTLED_PERMYRIAD)) ]
}

# The Vendor stage: the quartermaster beside the road, the creature of
# the Combat stage with little health and its loot.
VENDOR_PLACE="150 -60"
VENDOR_COINS=5000
VENDOR_CREATURE="Thornback 300 90 100 10 2000"
# Where the quartermaster stands on the screen (a click targets him, a
# right click talks to him), and the servers' lines of the talk.
VENDOR_X=835
VENDOR_Y=380
VENDOR_OPEN_LINES=("game send MonsterFlags(140) c1 ok agent 12 may be talked to"
    "game recv Signal(16) c1 ok agent 1 talks to agent 12 Quartermaster Hale"
    "game send VendorOpen(494) c1 ok vendor 12 Quartermaster Hale"
    "game send VendorOpened(491) c1 ok vendor 12"
    "game recv VendorSelectTab(138) c1 ok vendor 12 service 0 tab 0"
    "game send VendorOffer(488) c1 ok vendor 12 item 112 Veteran Greatblade x1 for 1500"
    "game send VendorContents(493) c1 ok vendor 12 service 0 tab 0")
# The window's title, wares and detail; its tabs and wares' region.
VENDOR_TEXTS=("Merchant" "Veteran Greatblade" "Minor Healing Potion" "Leather Satchel" "You have" "Price" "Buy")
VENDOR_WINDOW_REGION="347 130 550 135"
# The greatblade's row "x y", the tool tip's texts (its own and the worn
# greatblade's with the equipped header) and their regions.
VENDOR_SWORD_ROW="600 151"
VENDOR_TOOL_TIP_TEXTS=("Weapon Strength: " "180 - 199" "Equipped by Alda (Main Hand)" "Recruit Greatblade"
    "Weapon Strength: 136 - 150")
VENDOR_TOOL_TIP_REGION="200 185 180 160"
VENDOR_EQUIPPED_REGION="402 185 195 130"
VENDOR_BUY_LINES=("game recv VendorBuy(134) c1 ok vendor 12 transaction 1 item 112 Veteran Greatblade x1 for 1500"
    "game send InventoryAdd(91) c1 ok agent 1 item 213 slot 7"
    "game send InventoryCoins(107) c1 ok agent 1 coins 3500"
    "game send VendorResult(497) c1 ok vendor 12 transaction 1 result 0 done")
# The inventory's coins row after the purchase, its close button "x y".
VENDOR_MONEY_REGION="78 578 265 22"
INVENTORY_CLOSE="323 216"
# The tabs "x y" (sell, buyback) and the window's close button.
VENDOR_SELL_TAB="367 203"
VENDOR_BUYBACK_TAB="367 245"
VENDOR_SELL_BUTTON="880 703"
VENDOR_CLOSE="906 87"
VENDOR_SELL_TAB_LINE="game send VendorContents(493) c1 ok vendor 12 service 5 tab 0"
VENDOR_SELL_LINES=("game recv VendorSell(137) c1 ok vendor 12 transaction 2 item 213 Veteran Greatblade x1 for 33"
    "game send InventoryRemove(100) c1 ok agent 1 item 213"
    "game send VendorResult(497) c1 ok vendor 12 transaction 2 result 0 done")
VENDOR_BUYBACK_LINES=("game recv VendorSelectTab(138) c1 ok vendor 12 service 1 tab 0"
    "game send VendorBuybackOffer(489) c1 ok vendor 12 item 213 Veteran Greatblade x1 for 33"
    "game send VendorContents(493) c1 ok vendor 12 service 1 tab 0")
VENDOR_CLOSE_LINE="game recv VendorClose(139) c1 ok vendor 12 closed"
# The creature's loot: the servers' lines, the window's texts and its
# coins and item rows' region, its close button "x y".
LOOT_OPEN_LINES=("game note Creature c1 agent 4 defeated, no more strikes"
    "game send LootableAdd(337) c1 ok lootable 1 of agent 4 kind 1, 1 items and 250 coins"
    "game recv LootOpen(86) c1 ok lootable 1"
    "game send LootItem(339) c1 ok lootable 1 item 1000 Thornhide Gauntlets for player 1"
    "game send LootStart(340) c1 ok lootable 1 coins 250")
LOOT_TEXTS=("Loot" "Spoils" "Thornhide Gauntlets" "50")
LOOT_REGION="925 420 200 125"
LOOT_CLOSE="1103 405"
LOOT_TAKE_LINES=("game recv LootTake(85) c1 ok lootable 1 item 1000 Thornhide Gauntlets"
    "game send LootItemGone(344) c1 ok lootable 1 item 1000 taken")
LOOT_CLOSE_LINES=("game recv LootClose(83) c1 ok lootable 1 closed"
    "game send LootStop(603) c1 ok lootable 1"
    "game send LootableRemove(338) c1 ok lootable 1 gone")
# Waits up to 60 s until the client says its screen has settled
# (wait_screen_settled), then until three pictures 0.5 s apart are each
# close to the one before (pictures_close): loading has finished, though a world's
# drifting particles or a blinking caret may still move. One close pair
# was not enough: a client that drew no frame for half a second (a busy
# machine, shaders compiled) looked settled on a scene still coming in.
wait_settled() {
    local previous="$work/previous.ppm" close=0
    wait_screen_settled
    for _ in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || fail "client ended early"
        take_picture
        if [ -s "$previous" ] && pictures_close "$previous" "$work/shot.ppm"; then
            close=$((close + 1))
            if [ "$close" -ge 2 ]; then
                echo "$stage: settled, $changed_pixels pixels changing"
                return 0
            fi
        else
            close=0
        fi
        cp "$work/shot.ppm" "$previous" 2>/dev/null
        sleep 0.5
    done
    fail "the window did not settle on a picture"
}

# The world after a load, as the client says it is shown: its line for the
# first whole frame (WORLD_WHOLE_LINE), then the frame log's listing of the
# screen that follows it (the loading scene gone, the interface's fades
# done); then its picture. Two shots alike do not tell this on a busy
# machine, whose client may draw no frame between them.
wait_world_shown() {
    wait_for 'world_listing_shown'
    take_picture
}

# Whether the client showed the world whole at least that many times (a
# map's load each).
worlds_shown() {
    [ "$(grep -cF -- "$WORLD_WHOLE_LINE" "$work/stderr" 2>/dev/null)" -ge "$1" ]
}

# Holds the forward key a step (INST_WALK_STEP_SECONDS) at a time until the
# check holds, a moment after each step (the position reports reach the
# servers in bursts); the place names a failure.
walk_until() {
    for _ in $(seq "$INST_WALK_STEPS"); do
        hold_key "$WALK_FORWARD_KEY" "$INST_WALK_STEP_SECONDS"
        for _ in $(seq 20); do
            eval "$1" && return 0
            sleep 0.1
        done
    done
    fail "$2: not reached after $INST_WALK_STEPS steps forward: $1"
}

# Whether the client's log holds a frame-log listing after WORLD_WHOLE_LINE.
world_listing_shown() {
    awk -v whole="$WORLD_WHOLE_LINE" 'index($0, whole) { seen = 1; next }
        seen && /Frame log: [0-9]+ frames$/ { found = 1; exit } END { exit !found }' "$work/stderr" 2>/dev/null
}

# The login scene whole: its background cut-scene's intro ends on a held
# picture while the panels stand at their minimum opacity; at the scene's
# first end the client logs LOGIN_PANELS_LINE, and 4 s later the panels
# begin their 2 s wipe-in (docs/cinema-pack.md), the only change until
# then beyond a caret's blink. Waits for the line, then for that change
# (30 s at most), then until the window settles.
wait_login_shown() {
    wait_for 'grep -q "$LOGIN_PANELS_LINE" "$work/stderr"'
    take_picture
    cp "$work/shot.ppm" "$work/held.ppm"
    for _ in $(seq 60); do
        kill -0 "$pid" 2>/dev/null || fail "client ended early"
        sleep 0.5
        take_picture
        pictures_close "$work/held.ppm" "$work/shot.ppm" || break
    done
    wait_settled
}

# Waits up to 60 s until the picture differs from the given one, then until
# it settles.
wait_changed() {
    for _ in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || fail "client ended early"
        take_picture
        [ "$(compare -metric AE "$1" "$work/shot.ppm" null: 2>&1)" != 0 ] && break
        sleep 0.5
    done
    wait_settled
}

# A click of the first button at a point of the window: the pointer rests
# there first, and the button is held as a hand holds it (a button takes a
# press released within the same frame makes no click).
click_at() {
    # The move's --sync waits for the pointer to move, which a pointer
    # already at the point never does (a second click on one button): it
    # comes from a pixel beside it.
    timeout 10 xdotool mousemove --window "$window" "$(($1 + 1))" "$2" || fail "no pointer beside $1, $2"
    timeout 10 xdotool mousemove --window "$window" --sync "$1" "$2" || fail "no pointer at $1, $2"
    sleep 0.5
    timeout 10 xdotool mousedown --window "$window" "${3:-1}" || fail "no press at $1, $2"
    sleep 0.3
    timeout 10 xdotool mouseup --window "$window" "${3:-1}" || fail "no release at $1, $2"
}

# A double click of the first button at a point of the window: two presses
# within the system's double-click time, each held over a frame.
double_click_at() {
    timeout 10 xdotool mousemove --window "$window" "$(($1 + 1))" "$2" || fail "no pointer beside $1, $2"
    timeout 10 xdotool mousemove --window "$window" --sync "$1" "$2" || fail "no pointer at $1, $2"
    sleep 0.5
    for _ in 1 2; do
        timeout 10 xdotool mousedown --window "$window" 1 || fail "no press at $1, $2"
        sleep 0.1
        timeout 10 xdotool mouseup --window "$window" 1 || fail "no release at $1, $2"
        sleep 0.1
    done
}

# A click on the middle of the frame whose text is the given one on the
# settled screen (the frame log's rectangle); the step names a failure.
click_text() {
    text_place "$1" "$2"
    click_at "${place% *}" "${place#* }"
}

press() {
    timeout 10 xdotool windowfocus --sync "$window" key --clearmodifiers "$1" || fail "key $1 not sent"
}

# A key held down for the given seconds, as a hand holds it.
hold_key() {
    timeout 10 xdotool windowfocus --sync "$window" keydown --clearmodifiers "$1" || fail "key $1 not pressed"
    sleep "$2"
    timeout 10 xdotool keyup --clearmodifiers "$1" || fail "key $1 not released"
}

# The picture with the region "x y width height" painted black.
mask_region() {
    local x y width height
    read -r x y width height <<<"$2"
    convert "$1" -fill black -draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))" "$3" ||
        fail "no masked picture of $1"
}

# The region "x y width height" of the picture alone.
crop_region() {
    local x y width height
    read -r x y width height <<<"$2"
    convert "$1" -crop "${width}x${height}+$x+$y" +repage "$3" || fail "no region of $1"
}

# The stars of the night sky in the settled picture.
check_stars() {
    local bright
    crop_region "$work/shot.ppm" "$STARS_REGION" "$work/stars.ppm"
    bright=$(convert "$work/stars.ppm" -colorspace Gray -threshold "$STARS_GRAY" -format "%[fx:round(mean*w*h)]" info:) ||
        fail "no star count of the sky"
    echo "$stage: $bright pixels of stars in the sky"
    [ "$bright" -ge "$STARS_MIN_PIXELS" ] || fail "no stars in the night sky ($bright bright pixels)"
}

# The region "x y width height" of the settled picture against its own
# expected picture, Stage-<stage>-<name>.png; with a third argument, a part
# "x y width height" of the region that changes by itself (a pulse), black
# in both.
check_region_picture() {
    local x y width height
    cp "$work/shot.ppm" "$work/whole.ppm"
    crop_region "$work/whole.ppm" "$2" "$work/shot.ppm"
    [ -n "${3-}" ] && mask_region "$work/shot.ppm" "$3" "$work/shot.ppm"
    expected="$pictures/Stage-$stage-$1.png"
    check_picture
    cp "$work/whole.ppm" "$work/shot.ppm"
}

# Whether the last screen settled after the mark lists a frame of the
# class whose rectangle lies inside the region "x y width height" (with a
# third argument, one whose whole text is that one).
frame_inside() {
    local x y width height
    read -r x y width height <<<"$2"
    awk -v mark="$screen_mark" -v class="$1" -v x="$x" -v y="$y" -v w="$width" -v h="$height" -v text="${3-}" '
        /Frame log: screen settled$/ { block++; inside = 0; next }
        /Frame log: [0-9]+ frames$/ { if (block > mark) found = inside; next }
        block > mark && index($0, "Frame log: " class " ") && (text == "" || substr($0, length($0) - length(text) - 1) == "\"" text "\"") {
            split(substr($0, index($0, "Frame log: ") + 11), f, " ")
            if (f[2] >= x && f[3] >= y && f[2] + f[4] <= x + w && f[3] + f[5] <= y + h) inside = 1
        }
        END { exit !found }' "$work/stderr"
}

# The middles "x y" of the frames whose whole text is the given one inside
# the region "x y width height" on the last screen settled after the mark,
# from the top down, one a line.
texts_inside() {
    local x y width height
    read -r x y width height <<<"$2"
    awk -v mark="$screen_mark" -v text="$1" -v x="$x" -v y="$y" -v w="$width" -v h="$height" '
        /Frame log: screen settled$/ { block++; n = 0; next }
        /Frame log: [0-9]+ frames$/ { if (block > mark) { last = ""; for (i = 1; i <= n; i++) last = last places[i] "\n" } next }
        block > mark && index($0, "Frame log: ") && substr($0, length($0) - length(text) - 1) == "\"" text "\"" {
            split(substr($0, index($0, "Frame log: ") + 11), f, " ")
            if (f[2] >= x && f[3] >= y && f[2] + f[4] <= x + w && f[3] + f[5] <= y + h)
                places[++n] = int(f[3] + f[5] / 2) " " int(f[2] + f[4] / 2)
        }
        END { printf "%s", last }' "$work/stderr" | sort -n | awk '{ print $2, $1 }'
}

# The same, else fails naming the step.
screen_has_frame() {
    frame_inside "$2" "$3" "${4-}" || fail "$1: no $2 frame${4+ of \"$4\"} inside $3"
}

# The settled picture against the expected one.
check_picture() {
    if [ "${KX_STAGE_WRITE_PICTURES:-}" = 1 ]; then
        convert "$work/shot.ppm" "$expected" || fail "cannot write $expected"
        echo "$stage: wrote $expected"
        return
    fi
    picture_matches ||
        fail "$differing of $total pixels differ by more than $PICTURE_FUZZ, within $(differing_bounds "$expected" "$work/shot.ppm")"
}

# Whether the settled picture matches the expected one (within max_percent,
# by default PICTURE_MAX_PERCENT, of its pixels); the count of differing
# pixels in $differing, of $total.
picture_matches() {
    [ -f "$expected" ] || fail "no expected picture $expected"
    pixels_differing "$expected" "$work/shot.ppm"
    total=$(identify -format "%w*%h" "$expected") || fail "no size of $expected"
    total=$((total))
    [ $((differing * 100)) -le $((total * ${max_percent:-$PICTURE_MAX_PERCENT})) ]
}

# The rectangle "widthxheight+x+y" holding every pixel in which two
# pictures differ by more than PICTURE_FUZZ (what a failed check's line
# names, the picture seen staying on the machine that ran it).
differing_bounds() {
    compare -fuzz "$PICTURE_FUZZ" -highlight-color white -lowlight-color black "$1" "$2" -compose src miff:- 2>/dev/null |
        convert - -format "%@" info: 2>/dev/null || echo "unknown bounds"
}

# The count of pixels in which two pictures differ by more than
# PICTURE_FUZZ, in $differing; fails when they cannot be compared (another
# size, a picture missing).
pixels_differing() {
    differing=$(compare -metric AE -fuzz "$PICTURE_FUZZ" "$1" "$2" null: 2>&1)
    case $differing in
    '' | *[!0-9]*) fail "$1 and $2 not compared: $differing" ;;
    esac
}

# The pointer on the sky over the road, where nothing shows a tool tip.
pointer_away() {
    timeout 10 xdotool mousemove --window "$window" --sync $POINTER_REST || fail "no pointer at $POINTER_REST"
}

# A drag of a button ("1" left, "3" right) by "dx dy" pixels from a point of
# the window, in steps as a hand moves it.
drag() {
    local step
    timeout 10 xdotool mousemove --window "$window" --sync "$2" "$3" || fail "no pointer at $2, $3"
    sleep 0.5
    timeout 10 xdotool mousedown --window "$window" "$1" || fail "no press of button $1 at $2, $3"
    sleep 0.3
    for step in $(seq 10); do
        timeout 10 xdotool mousemove_relative -- "$(($4 / 10))" "$(($5 / 10))" || fail "no pointer move"
        sleep 0.05
    done
    sleep 0.3
    timeout 10 xdotool mouseup --window "$window" "$1" || fail "no release of button $1"
}

# The close box ends the client within a minute, with exit code 0.
close_client() {
    "$window_tool" close "$window" || fail "close box not reached"
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the client did not end"
    local rc=0
    wait "$pid" || rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

# Every file of the interface data (the demonstration set's third
# sub-manifest) was fetched from the service.
check_served() {
    local missing=0 id
    for id in $(awk '/^manifest /{interface = $4 == "Interface"} interface && /^file /{print $3}' \
        "$content/demo.txt" | sort -u); do
        grep -q "\"GET /program/101/1/[0-9]*/$id[/\"]" "$requests" || missing=$((missing + 1))
    done
    [ "$(grep -c '^file ' <(awk '/^manifest /{i = $4 == "Interface"} i' "$content/demo.txt"))" -gt 0 ] ||
        fail "the demonstration set holds no interface data"
    [ "$missing" -eq 0 ] || fail "$missing files of the interface data were not served"
}

# A returning user's data folder: under ctest (KX_PATCHED_DATA) the
# archive that the Kx2.PatchedData fixture's client filled with the
# interface data at its first start, so that a stage's client finds it
# current instead of fetching those 2,476 files again (14 s a stage on two
# processors). The user's local data is not in it. The Content stage,
# which checks what was fetched, and a stage run alone fetch them.
patched_data_in() {
    [ -n "${KX_PATCHED_DATA:-}" ] && [ "$stage" != Content ] && [ ! -e "$XDG_DATA_HOME" ] || return 0
    [ -d "$KX_PATCHED_DATA/data" ] ||
        fail "no patched data in $KX_PATCHED_DATA (the Kx2.PatchedData fixture writes it)"
    cp -R "$KX_PATCHED_DATA/data" "$XDG_DATA_HOME" || fail "the patched data was not copied"
}

# The client against the demo set and the demo servers, settled on the
# login scene, whose picture is $work/login.ppm.
start_at_login() {
    serve_demo
    serve_accounts
    start_display "$SCREEN"
    patched_data_in
    "$exe" -fps "$CLIENT_FPS" -localdat -nopatchui -assetsrv "$assetsrv" -portal "$portal" -authsrv "$authsrv" 2>"$work/stderr" &
    pid=$!
    found=$("$window_tool" wait Corvanth_Dx_Window_Class) || fail "no game window"
    window=${found% *}
    wait_login_shown
    wait_texts "login panel" "${LOGIN_TEXTS[@]}"
    cp "$work/shot.ppm" "$work/login.ppm"
}

# From the login scene: the account, Tab, the password and Enter sign in;
# the servers log the login with its content key handed out and the
# account's characters sent, the client the common content read, and the
# character select scene settles in place of the login scene.
sign_in_reading_content() {
    start_at_login
    sign_in_from_login
}

# The sign-in of sign_in_reading_content from the login scene shown.
sign_in_from_login() {
    type_text "$ACCOUNT"
    press Tab
    type_text "$PASSWORD"
    wait_settled
    cp "$work/shot.ppm" "$work/typed.ppm"
    mark_screen
    press Return
    wait_logged "login ok"
    wait_logged "content key handed out"
    wait_for 'grep -q "$CONTENT_READ_LINE" "$work/stderr"'
    wait_logged "$CHARACTERS_SENT_LINE"
    for name in Alda Bren; do
        wait_for 'grep -q "Character select: the portrait of $name is drawn" "$work/stderr"'
    done
    wait_for 'grep -q "Character select: the doll of Alda is drawn" "$work/stderr"'
    wait_texts "character select" "${SELECT_TEXTS[@]}" "${FIRST_CHOSEN_TEXTS[@]}"
    wait_changed "$work/typed.ppm"
}

# The CharacterSelect stage's sign-in and choice of the second character,
# and Play: the servers log the selection of that character by name.
play_second_character() {
    sign_in_reading_content
    cp "$work/shot.ppm" "$work/first.ppm"
    mark_screen
    click_at "$SECOND_SLOT_X" "$SECOND_SLOT_Y"
    wait_for 'grep -q "Character select: the doll of Bren is drawn" "$work/stderr"'
    wait_texts "second character chosen" "${SECOND_CHOSEN_TEXTS[@]}"
    wait_changed "$work/first.ppm"
    mark_screen
    click_at "$PLAY_X" "$PLAY_Y"
    wait_logged "auth recv SelectCharacter"
    grep -q "auth recv SelectCharacter .* ok account=$ACCOUNT character=Bren" "$work/demo.log" ||
        fail "the selection was not Bren's: $(grep SelectCharacter "$work/demo.log")"
}

# The loading scene's picture, its progress bar masked, against the
# expected one (the GameLoad stage's), masked alike.
check_loading_picture() {
    [ "$1" = "$work/shot.ppm" ] || cp "$1" "$work/shot.ppm"
    check_masked_picture "$PROGRESS_BAR"
}

# The settled picture against the expected one, each region given
# ("x y width height") blacked out in both.
check_masked_picture() {
    local region
    if [ "${KX_STAGE_WRITE_PICTURES:-}" != 1 ]; then
        [ -f "$expected" ] || fail "no expected picture $expected"
        cp "$expected" "$work/expected-masked.ppm"
    fi
    for region in "$@"; do
        mask_region "$work/shot.ppm" "$region" "$work/shot.ppm"
        [ "${KX_STAGE_WRITE_PICTURES:-}" = 1 ] || mask_region "$work/expected-masked.ppm" "$region" "$work/expected-masked.ppm"
    done
    [ "${KX_STAGE_WRITE_PICTURES:-}" = 1 ] || expected="$work/expected-masked.ppm"
    check_picture
}

# The servers logged each line of the list, the first of each in the
# list's order.
logged_in_order() {
    local text order
    for text in "$@"; do
        wait_logged "$text"
    done
    order=$(for text in "$@"; do
        grep -n -m 1 -F -- "$text" "$work/demo.log" | cut -d: -f1
    done)
    [ "$order" = "$(sort -n <<<"$order")" ] ||
        fail "the servers' lines out of order: $(grep -E "game (recv|send)" "$work/demo.log")"
}

# The last position report lies within 0.5 of the rest height.
landed_at_ground() {
    grep -F "game recv ReportPosition(14)" "$work/demo.log" | tail -n 1 |
        awk -v rest="$REST_Z" '{
            for (i = 1; i < NF; i++) if ($i == "at") z = $(i + 3)
            d = z - rest; if (d < 0) d = -d; found = 1
        } END { exit !(found && d <= 0.5) }'
}

# The Terrain stage's road into the game, after the servers' lines given;
# the window settles on the game camera's view, whose picture is checked. With
# CLIENT_LINE set, the client logs that line too before the picture.
enter_game_view() {
    play_second_character
    logged_in_order "$@"
    logged_in_order "${REQUEST_LINES[@]}"
    wait_for 'grep -qF "$CONTROLLED_LINE" "$work/stderr"'
    [ -n "${CLIENT_LINE:-}" ] && wait_for 'grep -qF "$CLIENT_LINE" "$work/stderr"'
    wait_world_shown
    check_world_picture
    close_client
}

# The road into the game of the WorldView and Walk stages: the servers log
# the map's entry, the agents they place and the entry into the game; the
# window settles on the game camera's view, whose picture is checked.
enter_world_view() {
    play_second_character
    logged_in_order "${ENTRY_LINES[@]}"
    for text in "${AGENT_LINES[@]}"; do
        wait_logged "$text"
    done
    logged_in_order "${REQUEST_LINES[@]}"
    wait_for 'grep -qF "$CONTROLLED_LINE" "$work/stderr"'
    wait_world_shown
    check_world_picture
}

# The settled picture of the world against the stage's own, the compass's
# disc left out: the map in it follows the reveals and the paged artwork
# as they come (the Instances and WorldMap stages check it).
check_world_picture() {
    check_masked_picture "$COMPASS_DISC_REGION"
}

# The settled picture differs from the given one in more than the given
# share of its pixels (per cent), or fails naming what did not change it.
check_changed_from() {
    local total
    pixels_differing "$1" "$work/shot.ppm"
    total=$(identify -format "%w*%h" "$work/shot.ppm")
    echo "$stage: $3 changed $differing of $((total)) pixels"
    [ $((differing * 100)) -gt $((total * $2)) ] || fail "$3 did not change the view ($differing pixels)"
}

# The servers' first and last position reports lie at least WALK_MIN_UNITS
# apart on the ground.
check_walked_far() {
    local units
    units=$(grep -F "game recv ReportPosition(14)" "$work/demo.log" | sed -n 's/.* at \([-0-9.]*\) \([-0-9.]*\) [-0-9.]* .*/\1 \2/p' |
        awk 'NR == 1 { x = $1; y = $2 } END { if (NR) printf "%d", sqrt(($1 - x)^2 + ($2 - y)^2) }')
    [ -n "$units" ] || fail "no position reports to measure the walk"
    echo "$stage: the walk went $units units"
    [ "$units" -ge "$WALK_MIN_UNITS" ] || fail "the walk went $units units, under $WALK_MIN_UNITS"
}

# The settled picture shows no pixel of the placeholder's magenta.
check_no_placeholder() {
    local magenta
    magenta=$(convert "$work/shot.ppm" -fuzz "$PLACEHOLDER_FUZZ" -fill black +opaque magenta -fill white -opaque magenta \
        -format "%[fx:round(mean*w*h)]" info:) || fail "no placeholder count"
    [ "$magenta" -eq 0 ] || fail "$magenta pixels of the placeholder texture"
}

# The settled picture after a turn shows no placeholder texture and matches
# Stage-<name>.png in each of STEADY_REGIONS within STEADY_MAX_PERCENT of
# the region's pixels; KX_STAGE_WRITE_PICTURES writes the whole picture.
check_turned_picture() {
    local region width height
    expected="$pictures/Stage-$1.png"
    check_no_placeholder
    if [ "${KX_STAGE_WRITE_PICTURES:-}" = 1 ]; then
        check_picture
        return
    fi
    [ -f "$expected" ] || fail "no expected picture $expected"
    for region in "${STEADY_REGIONS[@]}"; do
        crop_region "$expected" "$region" "$work/region-expected.ppm"
        crop_region "$work/shot.ppm" "$region" "$work/region-seen.ppm"
        pixels_differing "$work/region-expected.ppm" "$work/region-seen.ppm"
        read -r _ _ width height <<<"$region"
        [ $((differing * 100)) -le $((width * height * STEADY_MAX_PERCENT)) ] ||
            fail "$differing of the $((width * height)) pixels of region $region differ from $expected"
    done
}

# Alda, the first character, plays from the sign-in on: the servers log her
# selection and the requests of the road in, the client her controlled
# character, and the HUD over the world shows her texts (HUD_TEXTS).
play_alda_to_hud() {
    sign_in_reading_content
    mark_screen
    click_at "$PLAY_X" "$PLAY_Y"
    wait_logged "auth recv SelectCharacter"
    grep -q "auth recv SelectCharacter .* ok account=$ACCOUNT character=Alda" "$work/demo.log" ||
        fail "the selection was not Alda's: $(grep SelectCharacter "$work/demo.log")"
    logged_in_order "${REQUEST_LINES[@]}"
    wait_for 'grep -qF "$HUD_CONTROLLED_LINE" "$work/stderr"'
    wait_world_shown
    wait_texts "HUD" "${HUD_TEXTS[@]}"
}

# The creation step's texts (CREATE_STEP_TEXTS) on a screen settled after
# the mark.
# Each of the HUD's regions (HUD_REGIONS) of the settled picture against
# Stage-Hud-<region><state>.png.
check_hud_regions() {
    local region name rest
    for region in "${HUD_REGIONS[@]}"; do
        read -r name rest <<<"$region"
        check_region_picture "$name$1" "$rest"
    done
}

# The region "x y width height" of new pictures comes to match
# Stage-<stage>-<name>.png within 10 s (the client draws what the servers
# answered a moment after their log line); when pictures are written, the
# one taken 3 s after the call.
wait_region_picture() {
    if [ "${KX_STAGE_WRITE_PICTURES:-}" = 1 ]; then
        sleep 3
        take_picture
        check_region_picture "$1" "$2"
        return
    fi
    expected="$pictures/Stage-$stage-$1.png"
    for _ in $(seq 20); do
        take_picture
        cp "$work/shot.ppm" "$work/whole.ppm"
        crop_region "$work/whole.ppm" "$2" "$work/shot.ppm"
        picture_matches && return 0
        sleep 0.5
    done
    fail "$1: the region $2 does not come to match $expected ($differing of $total pixels differ)"
}

# Whether each of the HUD's regions of a new picture matches its
# Stage-Hud-<region><state>.png.
hud_regions_match() {
    local region name rest
    take_picture
    cp "$work/shot.ppm" "$work/whole.ppm"
    for region in "${HUD_REGIONS[@]}"; do
        read -r name rest <<<"$region"
        crop_region "$work/whole.ppm" "$rest" "$work/shot.ppm"
        expected="$pictures/Stage-$stage-$name$1.png"
        picture_matches || return 1
    done
}

# The HUD's regions come to match their pictures of the state within 10 s
# (the meters glide to their values), the world behind moving or not.
wait_hud_regions() {
    for _ in $(seq 20); do
        hud_regions_match "$1" && return 0
        sleep 0.5
    done
    fail "$2: the HUD's regions do not show $1 ($differing of $total pixels differ in $expected)"
}

# Whether a region of the shot differs from that of an earlier picture;
# the count in $differing.
region_differs() {
    crop_region "$1" "$2" "$work/region-before.ppm"
    crop_region "$work/shot.ppm" "$2" "$work/region-now.ppm"
    pixels_differing "$work/region-before.ppm" "$work/region-now.ppm"
    [ "$differing" -gt 0 ]
}

# The region of the last picture differs from that of the given one, else
# fails naming the step.
check_region_changed() {
    region_differs "$1" "$2" || fail "$3: the region $2 did not change"
    echo "$stage: $3 changed $differing pixels of the region $2"
}

# Pictures of the region "x y width height" taken one after another in
# the background for REGION_BURST_SECONDS (burst-<n>.ppm), started before
# the key that shows a bar for a moment: on a busy machine the pictures
# taken after the servers' log line came too late for a bar of a second.
REGION_BURST_SECONDS=6
start_region_burst() {
    rm -f "$work"/burst-*.ppm
    (
        end=$((SECONDS + REGION_BURST_SECONDS)) n=0
        while [ "$SECONDS" -lt "$end" ]; do
            n=$((n + 1))
            timeout 20 import -window "$window" -crop "$(region_geometry "$1")" +repage "$work/burst-$n.ppm" 2>/dev/null
        done
        exit 0
    ) &
    burst=$!
}

# One of the burst's pictures differs from the region of the given picture
# in more than SHOWN_MIN_PIXELS pixels (a bar that shows for a moment over
# a world whose grass sways), else fails naming the step.
SHOWN_MIN_PIXELS=2000
check_region_burst_shown() {
    local most=0 picture
    wait "$burst"
    crop_region "$1" "$2" "$work/region-before.ppm"
    for picture in "$work"/burst-*.ppm; do
        [ -s "$picture" ] || continue
        pixels_differing "$work/region-before.ppm" "$picture"
        [ "$differing" -gt "$most" ] && most=$differing
    done
    [ "$most" -gt "$SHOWN_MIN_PIXELS" ] || fail "$3: the region $2 did not change ($most pixels)"
    echo "$stage: $3 changed $most pixels of the region $2"
}

# Whether the HUD's first region (HUD_REGIONS' first: the orb, the skill
# bar's weapon half) of the last picture differs from that of the given
# one; its name in $name, the pixels that differ in $differing.
hud_region_differs() {
    local rest
    read -r name rest <<<"${HUD_REGIONS[0]}"
    region_differs "$1" "$rest"
}

# The HUD's first region of the last picture differs from that of the
# given one, else fails naming the step.
check_hud_region_changed() {
    hud_region_differs "$1" || fail "$2: the HUD's $name region did not change"
    echo "$stage: $2 changed $differing pixels of the HUD's $name region"
}

# The HUD's first region comes to differ from that of the given picture
# within 5 s, else fails naming the step.
wait_hud_region_changed() {
    for _ in $(seq 10); do
        take_picture
        hud_region_differs "$1" && break
        sleep 0.5
    done
    check_hud_region_changed "$1" "$2"
}

# Waits up to the given seconds for a screen settled after the mark that
# shows every text given; else fails naming the step.
wait_texts_within() {
    local step=$1 seconds=$2
    shift 2
    printf '%s\n' "$@" >"$work/want"
    for _ in $(seq $((seconds * 10))); do
        frame_log shows && return 0
        kill -0 "$pid" 2>/dev/null || fail "$step: client ended early"
        sleep 0.1
    done
    fail "$step: the screen shows no $(frame_log missing)(it shows: $(frame_log texts))"
}

# One of the burst's pictures (start_region_burst) holds at least the
# given count of bright pixels (a light text that stood for a moment over
# the darker ground), else fails naming the step.
check_burst_bright() {
    local most=0 picture bright
    wait "$burst"
    for picture in "$work"/burst-*.ppm; do
        [ -s "$picture" ] || continue
        bright=$(convert "$picture" -colorspace Gray -threshold 80% -format "%[fx:round(mean*w*h)]" info: 2>/dev/null) ||
            continue
        [ "$bright" -gt "$most" ] && most=$bright
    done
    echo "$stage: $1 brought up to $most bright pixels"
    [ "$most" -ge "$2" ] || fail "$1: at most $most bright pixels in the burst's pictures, under $2"
}

# Whether one of the screens settled after the mark listed a frame of the
# class inside the region "x y width height" whose whole text is the given
# one (a text that stood for a moment).
frame_was_inside() {
    local x y width height
    read -r x y width height <<<"$2"
    awk -v mark="$screen_mark" -v class="$1" -v x="$x" -v y="$y" -v w="$width" -v h="$height" -v text="$3" '
        /Frame log: screen settled$/ { block++; next }
        block > mark && index($0, "Frame log: " class " ") && substr($0, length($0) - length(text) - 1) == "\"" text "\"" {
            split(substr($0, index($0, "Frame log: ") + 11), f, " ")
            if (f[2] >= x && f[3] >= y && f[2] + f[4] <= x + w && f[3] + f[5] <= y + h) { found = 1; exit }
        }
        END { exit !found }' "$work/stderr"
}

check_create_step() {
    local texts=()
    IFS='|' read -r -a texts <<<"${CREATE_STEP_TEXTS[$1]}"
    min_texts=${CREATE_STEP_MIN[$1]} wait_texts "creation step $1" "$1/$CREATE_STEPS" "Back" "Next" "${texts[@]}"
}

# Holding the forward key, then the turn key, walks and turns the player:
# the servers log the walk (WALK_LINES, on the game connection given, c1
# unless named) and the picture, before in
# $work/before-walk.ppm, changes and settles.
walk_and_turn() {
    local connection=${1:-c1} text
    cp "$work/shot.ppm" "$work/before-walk.ppm"
    hold_key "$WALK_FORWARD_KEY" "$WALK_FORWARD_SECONDS"
    hold_key "$WALK_TURN_KEY" "$WALK_TURN_SECONDS"
    for text in "${WALK_LINES[@]}"; do
        wait_logged "${text/ c1 / $connection }"
    done
    wait_changed "$work/before-walk.ppm"
}

# Uses the first weapon skill on the target until the demo servers log the
# text (the skill recharges in 5 s; 30 s at most).
objectives_strike_until() {
    for _ in $(seq 30); do
        grep -qF -- "$1" "$work/demo.log" && return 0
        press "$SKILLS_KEY"
        sleep 1
    done
    fail "the demo servers logged no \"$1\""
}

# The client logged no frame over its budget (DROPPED_FRAME_LINE) up to the
# step named.
no_frame_dropped() {
    grep -qF "$DROPPED_FRAME_LINE" "$work/stderr" &&
        fail "$1: a frame took too long: $(grep -m 3 -F "$DROPPED_FRAME_LINE" "$work/stderr")"
    return 0
}

# Leaves creation from the step by the key or button given, checks
# character select, and starts creation again: step 1 shows.
leave_creation() {
    mark_screen
    case $2 in
    Back) click_text "creation step $1" Back ;;
    *) press "$2" ;;
    esac
    wait_texts "$2 from creation step $1" "${SELECT_TEXTS[@]:0:5}" "${SLOT_TEXTS[@]}"
    mark_screen
    click_text "character select after $2" Create
    check_create_step 1
}

# From creation step n: Back shows step n - 1 and Next step n again.
back_and_forth() {
    mark_screen
    click_text "creation step $1" Back
    check_create_step $(($1 - 1))
    mark_screen
    click_text "creation step $(($1 - 1))" Next
    check_create_step "$1"
}

# Next on creation step n shows step n + 1, which goes back and forth.
next_step() {
    mark_screen
    click_text "creation step $1" Next
    check_create_step $(($1 + 1))
    back_and_forth $(($1 + 1))
}

# The Combat stage's pictures, $work/samples/<n>.ppm in the order taken
# (numbered on from $samples), in a tight loop until the servers' log holds
# the given line the given number of times, then COMBAT_SAMPLES_AFTER more;
# at most COMBAT_SAMPLES_MAX in one loop.
samples=0
sample_until_logged() {
    local taken=0 after=0
    mkdir -p "$work/samples"
    while [ "$after" -lt "$COMBAT_SAMPLES_AFTER" ] && [ "$taken" -lt "$COMBAT_SAMPLES_MAX" ]; do
        kill -0 "$pid" 2>/dev/null || fail "combat: client ended early"
        samples=$((samples + 1))
        taken=$((taken + 1))
        timeout 20 import -window "$window" "$work/samples/$samples.ppm" 2>/dev/null
        [ "$after" -gt 0 ] || [ "$(grep -cF -- "$1" "$work/demo.log")" -ge "$2" ] && after=$((after + 1))
    done
    [ "$after" -gt 0 ] || fail "combat: the servers logged no \"$1\" (${2} times) while $taken pictures were taken"
}

# The count of the sample's pixels in the region: "dark" ones (gray below
# the given level) or those within the fuzz of a colour.
region_dark_pixels() {
    convert "$1" -crop "$(region_geometry "$2")" +repage -colorspace Gray -threshold "$3" -negate \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}
region_colour_pixels() {
    convert "$1" -crop "$(region_geometry "$2")" +repage -fuzz "$4" -fill black +opaque "$3" -fill white -opaque "$3" \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}
region_geometry() {
    local x y width height
    read -r x y width height <<<"$1"
    echo "${width}x${height}+$x+$y"
}

# The first sample from the given one on that shows the number: the dealt
# one's outline ("dealt") or the taken one's red ("taken"); in $found.
find_number_sample() {
    local n count
    found=
    for n in $(seq "$2" "$samples"); do
        [ -s "$work/samples/$n.ppm" ] || continue
        case $1 in
        dealt) count=$(region_dark_pixels "$work/samples/$n.ppm" "$COMBAT_DEALT_REGION" "$COMBAT_DEALT_DARK") ;;
        *) count=$(region_colour_pixels "$work/samples/$n.ppm" "$COMBAT_TAKEN_REGION" "$COMBAT_TAKEN_RED" "$COMBAT_TAKEN_FUZZ") ;;
        esac
        if [ "$count" -ge "$COMBAT_NUMBER_MIN_PIXELS" ]; then
            found=$n
            echo "$stage: the $1 number shows in picture $n ($count pixels)"
            return 0
        fi
    done
    return 1
}

# From the skill's use on: the pictures of its hit on the creature, then
# of the creature's first strike; a number not seen is waited for again at
# the next use of the skill (pressed until the servers log it, the skill
# recharging before) or the next strike, COMBAT_TRIES times each.
combat_sample_numbers() {
    local try first
    for try in $(seq "$COMBAT_TRIES"); do
        first=$((samples + 1))
        sample_until_logged "$COMBAT_DEALT_LINE" "$try"
        find_number_sample dealt "$first" && break
        [ "$try" -lt "$COMBAT_TRIES" ] || fail "combat: no dealt number rose over the creature in $samples pictures of $try hits"
        for _ in $(seq 300); do
            [ "$(grep -cF -- "$COMBAT_USE_LINE" "$work/demo.log")" -gt "$try" ] && break
            press "$SKILLS_KEY"
            sleep 0.1
        done
    done
    dealt_sample=$found
    for try in $(seq "$COMBAT_TRIES"); do
        first=$((samples + 1))
        sample_until_logged "$COMBAT_TAKEN_LINE" "$try"
        find_number_sample taken "$first" && break
        [ "$try" -lt "$COMBAT_TRIES" ] || fail "combat: no taken number rose over Alda in $samples pictures of $try strikes"
    done
    taken_sample=$found
}

# The samples' condition icon: one of them, taken before the condition's
# end, matches Stage-Combat-Condition.png (a number may rise over it in
# some). With KX_STAGE_WRITE_PICTURES=1 the last sample's region is written.
combat_judge_samples() {
    local n
    expected="$pictures/Stage-$stage-Condition.png"
    grep -qF -- "$COMBAT_REMOVED_LINE" "$work/demo.log" && echo "$stage: the condition ended while the pictures were taken"
    if [ "${KX_STAGE_WRITE_PICTURES:-}" = 1 ]; then
        crop_region "$work/samples/$samples.ppm" "$COMBAT_CONDITION_REGION" "$work/shot.ppm"
        check_picture
        return
    fi
    for n in $(seq "$samples" -1 1); do
        crop_region "$work/samples/$n.ppm" "$COMBAT_CONDITION_REGION" "$work/shot.ppm"
        if picture_matches; then
            echo "$stage: the condition's icon shows in picture $n"
            return 0
        fi
    done
    fail "combat: no picture shows the condition's icon ($differing of $total pixels differ from $expected)"
}

# The region "x y width height" comes to match that of the given picture
# within 10 s (the condition's icon gone, a name plate faded out; within
# COMBAT_CLEARED_MAX_PERCENT of its pixels), else fails naming what stays.
wait_region_cleared() {
    local width height
    read -r _ _ width height <<<"$1"
    crop_region "$2" "$1" "$work/region-before.ppm"
    for _ in $(seq 20); do
        take_picture
        crop_region "$work/shot.ppm" "$1" "$work/region-now.ppm"
        pixels_differing "$work/region-before.ppm" "$work/region-now.ppm"
        [ $((differing * 100)) -le $((width * height * COMBAT_CLEARED_MAX_PERCENT)) ] && return 0
        sleep 0.5
    done
    fail "$3 stays ($differing pixels of region $1 differ from before)"
}

# A right click on the friend's name in the chat log opens the user menu
# with its entries.
social_user_menu() {
    mark_screen
    text_place "the chat log" "$SOCIAL_FRIEND"
    click_at "${place% *}" "${place#* }" 3
    wait_texts "the user menu" "${SOCIAL_MENU_TEXTS[@]}"
}

# Alda opens the chat window (its region comes to match
# Stage-<stage>-$CHAT_WINDOW_PICTURE.png when that is set), says
# CHAT_SAID and reads her friend's answer in the log.
chat_say_to_friend() {
    mark_screen
    click_at $CHAT_VIEW_BUTTON
    pointer_away
    wait_texts "the chat window" "${CHAT_TAB_TEXTS[@]}"
    [ -n "${CHAT_WINDOW_PICTURE:-}" ] && wait_region_picture "$CHAT_WINDOW_PICTURE" "$CHAT_WINDOW_REGION"
    mark_screen
    press Return
    type_text "$CHAT_SAID"
    press Return
    wait_logged "${CHAT_SAID_LINES[0]}"
    logged_in_order "${CHAT_SAID_LINES[@]}"
    wait_logged "${CHAT_ANSWER_LINES[-1]}"
    logged_in_order "${CHAT_SAID_LINES[@]}" "${CHAT_ANSWER_LINES[@]}"
    wait_texts "the chat log" "${CHAT_LOG_TEXTS[@]}"
}

# The creature of the name, once targeted, comes to show its plate (its
# region's picture) and its selection ring. The pictures are not waited
# on to settle: the ring bobs and the characters move as they idle,
# which on a busy machine, where shots come farther apart, moves more
# pixels than a settled screen may.
targets_wait_selected() {
    wait_region_picture "${2}Plate" "$3"
    cp "$work/whole.ppm" "$work/shot.ppm"
    check_ring "$1" "$4"
}

# The settled picture shows the selection ring's gold in the region (at
# least TARGETS_RING_MIN_PIXELS pixels: the ring bobs within it), else
# fails naming the step.
check_ring() {
    local gold
    gold=$(region_colour_pixels "$work/shot.ppm" "$2" "$TARGETS_RING_COLOUR" "$TARGETS_RING_FUZZ")
    echo "$stage: $1: $gold pixels of the selection ring"
    [ "$gold" -ge "$TARGETS_RING_MIN_PIXELS" ] || fail "$1: no selection ring in $2 ($gold pixels of its gold)"
}

# The count of the sample's pixels in the region brighter than 80 % gray.
region_bright_pixels() {
    convert "$1" -crop "$(region_geometry "$2")" +repage -colorspace Gray -threshold 80% \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}

# The client's log holds each line given.
gadgets_client_logged() {
    local line
    for line in "$@"; do
        grep -qF -- "$line" "$work/stderr" || fail "gadgets: the client logged no \"$line\""
    done
}

# The axe's sparkle shows at its brightest in one of the pictures taken.
gadgets_check_sparkle() {
    local best=0 count
    for _ in $(seq "$GADGETS_SPARKLE_SAMPLES"); do
        take_picture
        count=$(region_bright_pixels "$work/shot.ppm" "$GADGETS_SPARKLE_REGION")
        [ "$count" -gt "$best" ] && best=$count
        [ "$best" -ge "$GADGETS_SPARKLE_MIN_PIXELS" ] && break
        sleep 0.2
    done
    echo "$stage: the axe's sparkle: $best bright pixels at most"
    [ "$best" -ge "$GADGETS_SPARKLE_MIN_PIXELS" ] ||
        fail "gadgets: no sparkle over the axe in $GADGETS_SPARKLE_REGION ($best bright pixels at most)"
}

# Pictures of the missile's flight: taken from the skill's use until the
# client logs the hit, each marked with whether the client logged the
# launch before it and the hit not yet when it was taken (a busy machine's
# client reads the servers' lines late); one of those in flight must
# differ from the picture before the fight in the flight's region ($1) by
# at least GADGETS_FLIGHT_MIN_PIXELS pixels (the missile between creature
# and Alda).
gadgets_judge_flight() {
    local n taken=0 in_flight=() best=0 count
    mkdir -p "$work/flight"
    while ! grep -qF -- "$GADGETS_HIT_LINE" "$work/stderr"; do
        kill -0 "$pid" 2>/dev/null || fail "gadgets: client ended early"
        [ "$taken" -lt "$COMBAT_SAMPLES_MAX" ] || fail "gadgets: the client logged no hit in $taken pictures"
        taken=$((taken + 1))
        local launched=0
        grep -qF -- "$GADGETS_LAUNCH_LINE" "$work/stderr" && launched=1
        timeout 20 import -window "$window" "$work/flight/$taken.ppm" 2>/dev/null
        [ "$launched" = 1 ] && ! grep -qF -- "$GADGETS_HIT_LINE" "$work/stderr" && in_flight+=("$taken")
    done
    [ "${#in_flight[@]}" -gt 0 ] || fail "gadgets: no picture was taken while the missile flew ($taken pictures)"
    for n in "${in_flight[@]}"; do
        crop_region "$work/flight/$n.ppm" "$1" "$work/flight-region.ppm"
        crop_region "$work/before-fight.ppm" "$1" "$work/before-region.ppm"
        count=$(compare -metric AE -fuzz "$PICTURE_FUZZ" "$work/before-region.ppm" "$work/flight-region.ppm" null: 2>&1 | cut -d' ' -f1)
        echo "$stage: picture $n in flight: $count pixels of the flight's region changed"
        [ "${count%.*}" -gt "$best" ] 2>/dev/null && best=${count%.*}
    done
    [ "$best" -ge "$GADGETS_FLIGHT_MIN_PIXELS" ] ||
        fail "gadgets: no picture of the flight shows the missile in $1 ($best pixels changed at most)"
}

case $stage in
PatchedData)
    # The stages' fixture: the client's first start fetches the interface
    # data; its archive, without the local data, goes to KX_PATCHED_DATA.
    [ -n "${KX_PATCHED_DATA:-}" ] || fail "KX_PATCHED_DATA names no folder"
    serve_demo
    start_display "$SCREEN"
    "$exe" -fps "$CLIENT_FPS" -localdat -nopatchui -assetsrv "$assetsrv" 2>"$work/stderr" &
    pid=$!
    found=$("$window_tool" wait Corvanth_Dx_Window_Class) || fail "no game window"
    window=${found% *}
    wait_for 'grep -q "$LOGIN_PANELS_LINE" "$work/stderr"'
    check_served
    close_client
    rm -rf "$KX_PATCHED_DATA" && mkdir -p "$KX_PATCHED_DATA" && cp -R "$work/data" "$KX_PATCHED_DATA/data" ||
        fail "the patched data was not copied to $KX_PATCHED_DATA"
    find "$KX_PATCHED_DATA/data" -type f ! -name Kx2.dat -delete
    [ -n "$(find "$KX_PATCHED_DATA/data" -name Kx2.dat -size +0)" ] || fail "the client wrote no archive"
    ;;
UiRoot)
    serve_demo
    start_display "$SCREEN"
    KX_KEY_BINDINGS=$SAMPLE_BINDING "$exe" -fps "$CLIENT_FPS" -localdat -nopatchui -assetsrv "$assetsrv" 2>"$work/stderr" &
    pid=$!
    found=$("$window_tool" wait Corvanth_Dx_Window_Class) || fail "no game window"
    window=${found% *}
    [ "${found#* }" = "$SCREEN" ] || fail "game window of ${found#* }, not $SCREEN"
    wait_login_shown
    wait_texts "login panel" "${LOGIN_TEXTS[@]}"
    cp "$work/shot.ppm" "$work/root.ppm"
    mark_screen
    press "$SAMPLE_KEY"
    wait_texts "text-style samples" "$SAMPLE_TEXT" "${LOGIN_TEXTS[@]}"
    wait_changed "$work/root.ppm"
    check_picture
    cp "$work/shot.ppm" "$work/sample.ppm"
    # The quit prompt would show within a frame or two; nothing may change
    # beyond what moves while the scene stands (the caret).
    press "$QUIT_KEY"
    sleep 2
    wait_settled
    pictures_close "$work/sample.ppm" "$work/shot.ppm" ||
        fail "the quit key changed the login scene's picture"
    check_served
    close_client
    grep -qi "failed to load" "$work/stderr" && fail "a file failed to load: $(grep -i -m 3 "failed to load" "$work/stderr")"
    ;;
Login)
    start_at_login
    # The account name has the focus.
    type_text "$ACCOUNT"
    press Tab
    type_text "$WRONG_PASSWORD"
    mark_screen
    press Return
    wait_logged "refused sign-in"
    wait_texts "error box" "${ERROR_TEXTS[@]}" "$ACCOUNT"
    wait_changed "$work/login.ppm"
    check_picture
    grep -qF -- "$WRONG_PASSWORD" "$work/stderr" "$work/demo.log" && fail "the password was logged"
    # The emptied password field keeps the focus beside the box.
    cp "$work/shot.ppm" "$work/refused.ppm"
    type_text "$PASSWORD"
    mark_screen
    press Return
    for text in "portal recv Auth/StartTls" "portal send Auth/LoginFinish" "portal send Auth/RequestGameToken" \
        "login ok"; do
        wait_logged "$text"
    done
    # The character selection takes the login scene's place.
    wait_logged "$CHARACTERS_SENT_LINE"
    wait_texts "character select" "${SELECT_TEXTS[@]}"
    wait_changed "$work/refused.ppm"
    grep -qF -- "$PASSWORD" "$work/stderr" "$work/demo.log" && fail "the password was logged"
    close_client
    ;;
Content)
    sign_in_reading_content
    wait_texts "character select's slots" "${SLOT_TEXTS[@]}" "${FIRST_CHOSEN_TEXTS[@]}"
    check_picture
    for local_file_id in 198302 198304 198305 198306 198307 198308 198309 198310 198311; do
        id=$(awk -v file="$local_file_id" '$1 == "file" && $2 == file {print $3; exit}' "$content/demo.txt")
        [ -n "$id" ] || fail "the demonstration set holds no content pack $local_file_id"
        grep -q "\"GET /program/101/1/[0-9]*/$id[/\"]" "$requests" || fail "content pack $local_file_id was not served"
    done
    grep -qi "failed to load content\|failed to open content\|failure to read content" "$work/stderr" &&
        fail "the content did not load: $(grep -i -m 3 "content" "$work/stderr")"
    close_client
    ;;
Definitions)
    sign_in_reading_content
    wait_for 'grep -q "$DEFINITIONS_READ_LINE" "$work/stderr"'
    counts=$(grep -m 1 -o "$DEFINITIONS_READ_LINE.*" "$work/stderr")
    for road in items skills professions races "creation configurations" maps; do
        case $counts in
        *"$road "[1-9]*) ;;
        *) fail "no $road read: $counts" ;;
        esac
    done
    expected="$pictures/Stage-Content.png"
    check_picture
    close_client
    ;;
CharacterCreation)
    # Create on character select asks the auth server for a creation game;
    # the game server's step 379 shows the creation scene at its race step.
    # The expected picture is character select's list with the new entry.
    sign_in_reading_content
    cp "$work/shot.ppm" "$work/first.ppm"
    mark_screen
    click_at "$CREATE_X" "$CREATE_Y"
    for text in "auth recv Redirect c1 ok account=$ACCOUNT character creation" \
        "game recv Join c1 ok account=$ACCOUNT character creation map 0" \
        "game send ServerStep(379) c1 ok character creation"; do
        wait_logged "$text"
    done
    check_create_step 1
    wait_changed "$work/first.ppm"
    # A race and a sex by their stand-in spots, Next after each; the
    # profession and the five biography questions keep their defaults. Each Next is clicked a pixel apart from the last, so
    # that the pointer moves.
    click_at "$CREATE_RACE_X" "$CREATE_SPOT_Y"
    mark_screen
    click_at "$CREATE_NEXT_X" "$CREATE_NEXT_Y"
    check_create_step 2
    click_at "$CREATE_SEX_X" "$CREATE_SPOT_Y"
    mark_screen
    click_at "$CREATE_NEXT_X" "$((CREATE_NEXT_Y + 1))"
    check_create_step 3
    mark_screen
    click_at $((CREATE_NEXT_X + 1)) "$CREATE_NEXT_Y"
    check_create_step 4
    # The appearance step: the first group's rows, its slider's thumb
    # dragged down and a colour of its colour picker chosen.
    click_at "$CREATE_GROUP_X" "$CREATE_GROUP_Y"
    wait_settled
    cp "$work/shot.ppm" "$work/group.ppm"
    drag 1 "$CREATE_THUMB_X" "$CREATE_THUMB_Y" 0 "$CREATE_THUMB_DRAG"
    click_at "$CREATE_COLOUR_X" "$CREATE_COLOUR_Y"
    wait_changed "$work/group.ppm"
    for step in $(seq 6); do
        mark_screen
        click_at $((CREATE_NEXT_X + step % 2)) "$CREATE_NEXT_Y"
        check_create_step $((4 + step))
    done
    wait_settled
    # The name step: the name typed into its line and Enter submit it; the
    # game server accepts it and stores the character in the world
    # description, and character select lists it.
    cp "$work/shot.ppm" "$work/named.ppm"
    click_at "$CREATE_NAME_X" "$CREATE_NAME_Y"
    type_text "$CREATED_NAME"
    mark_screen
    press Return
    wait_logged "game recv CharacterCreate(110) c1 name '$CREATED_NAME' account=$ACCOUNT character creation accepted"
    wait_logged "game send CharacterData(377)"
    wait_for 'grep -qx "character = $CREATED_NAME" "$work/world.txt"'
    wait_for 'grep -q "Character select: the portrait of $CREATED_NAME is drawn" "$work/stderr"'
    # The new character is the one selected.
    wait_for 'grep -q "Character select: the doll of $CREATED_NAME is drawn" "$work/stderr"'
    wait_texts "character select after creation" "${CREATED_SLOT_TEXTS[@]}" "${SELECT_TEXTS[@]:0:5}"
    wait_changed "$work/named.ppm"
    check_picture
    close_client
    ;;
CharacterSelect)
    sign_in_reading_content
    wait_texts "character select's slots" "${SLOT_TEXTS[@]}" "${FIRST_CHOSEN_TEXTS[@]}"
    cp "$work/shot.ppm" "$work/first.ppm"
    mark_screen
    click_at "$SECOND_SLOT_X" "$SECOND_SLOT_Y"
    wait_for 'grep -q "Character select: the doll of Bren is drawn" "$work/stderr"'
    wait_texts "second character chosen" "${SLOT_TEXTS[@]}" "${SECOND_CHOSEN_TEXTS[@]}" "${SELECT_TEXTS[@]}"
    wait_changed "$work/first.ppm"
    check_picture
    click_at "$PLAY_X" "$PLAY_Y"
    wait_logged "auth recv SelectCharacter"
    grep -q "auth recv SelectCharacter .* ok account=$ACCOUNT character=Bren" "$work/demo.log" ||
        fail "the selection was not Bren's: $(grep SelectCharacter "$work/demo.log")"
    close_client
    ;;
Licence)
    sign_in_reading_content
    wait_texts "licence prompt" "${LICENCE_TEXTS[@]}"
    check_picture
    cp "$work/shot.ppm" "$work/prompt.ppm"
    click_at "$LICENCE_CHECK_X" "$LICENCE_CHECK_Y"
    wait_changed "$work/prompt.ppm"
    cp "$work/shot.ppm" "$work/ticked.ppm"
    mark_screen
    click_at "$LICENCE_ACCEPT_X" "$LICENCE_ACCEPT_Y"
    wait_logged "auth recv AcceptTerms"
    # The prompt closed: the scene as the Content stage shows it.
    wait_texts "licence accepted" "${SELECT_TEXTS[@]}" "${FIRST_CHOSEN_TEXTS[@]}"
    screen_lacks "licence accepted" "${LICENCE_TEXTS[0]}"
    wait_changed "$work/ticked.ppm"
    expected="$pictures/Stage-Content.png"
    check_picture
    grep -q "auth recv AcceptTerms .* ok account=$ACCOUNT version=$AGREEMENT_VERSION" "$work/demo.log" ||
        fail "the agreement was not accepted: $(grep AcceptTerms "$work/demo.log")"
    grep -q "^terms = " "$work/world.txt" && fail "the accepted agreement was not kept: $(grep terms "$work/world.txt")"
    close_client
    ;;
GameLoad)
    play_second_character
    # The loading scene shows once the server leads the client to the
    # map's load, and its progress bar creeps on while the map loads.
    wait_logged "game send LoadMap(387)"
    take_picture
    crop_region "$work/shot.ppm" "$PROGRESS_BAR" "$work/bar-early.ppm"
    wait_logged "game recv MapLoaded(112)"
    wait_texts "loading scene" "${LOADING_TEXTS[@]}"
    sleep 1
    take_picture
    cp "$work/shot.ppm" "$work/loading.ppm"
    crop_region "$work/loading.ppm" "$PROGRESS_BAR" "$work/bar-late.ppm"
    [ "$(compare -metric AE "$work/bar-early.ppm" "$work/bar-late.ppm" null: 2>&1)" != 0 ] ||
        fail "the progress bar did not advance"
    check_loading_picture "$work/loading.ppm"
    order=$(for text in "${JOIN_ROAD_LINES[@]}"; do
        grep -n -m 1 -F -- "$text" "$work/demo.log" | cut -d: -f1
    done)
    [ "$(wc -l <<<"$order")" -eq "${#JOIN_ROAD_LINES[@]}" ] || fail "the servers logged not every step of the join road"
    [ "$order" = "$(sort -n <<<"$order")" ] ||
        fail "the join road's steps out of order: $(grep -E "Redirect|game (recv|send)" "$work/demo.log")"
    close_client
    ;;
Agents)
    play_second_character
    wait_logged "game recv MapLoaded(112)"
    for text in "${AGENT_LINES[@]}"; do
        wait_logged "$text"
    done
    wait_logged "game recv CommandDelay(142)"
    # The player falls from 100 above the ground and comes to rest on it;
    # the box's final rail segment, sent later, brings the delay report.
    wait_for 'landed_at_ground'
    sleep 1
    landed_at_ground || fail "the player did not stay on the ground: $(grep -F "ReportPosition(14)" "$work/demo.log" | tail -n 3)"
    wait_texts "loading scene" "${LOADING_TEXTS[@]}"
    # The load waits for the controlled character, whose finalization the
    # world withholds: the loading scene stays, as the GameLoad stage shows
    # it.
    take_picture
    cp "$work/shot.ppm" "$work/loading.ppm"
    expected="$pictures/Stage-GameLoad.png"
    check_loading_picture "$work/loading.ppm"
    close_client
    ;;
CharacterClient)
    play_second_character
    logged_in_order "${CHARACTER_LINES[@]}"
    logged_in_order "${REQUEST_LINES[@]}"
    wait_for 'grep -qF "$CONTROLLED_LINE" "$work/stderr"'
    # In the game: the gameplay view's picture (the progress bar of the
    # scene it came from masked).
    wait_world_shown
    check_masked_picture "$PROGRESS_BAR" "$COMPASS_DISC_REGION"
    close_client
    ;;
Terrain)
    enter_game_view
    grep -qF "Error: Model '" "$work/stderr" && fail "a model did not load: $(grep -m 3 -F "Error: Model '" "$work/stderr")"
    ;;
EnvironmentEntry)
    enter_game_view "${ENTRY_LINES[@]}"
    ;;
EnvironmentZone)
    enter_game_view "${ZONE_LINES[@]}"
    ;;
Environment)
    # Each entry in a run of its own: its own servers, display and client.
    for entry in EnvironmentEntry EnvironmentZone; do
        "$0" "$exe" "$tool" "$asset_server" "$window_tool" "$entry" "$pictures" "$demo" || fail "$entry failed"
    done
    ;;
SkyDay)
    CLIENT_LINE=$DAY_DAYLIGHT_LINE enter_game_view "${DAY_LINES[@]}"
    ;;
SkyNight)
    CLIENT_LINE=$NIGHT_DAYLIGHT_LINE enter_game_view "${NIGHT_LINES[@]}"
    check_stars
    ;;
Sky)
    # Each entry in a run of its own: its own servers, display and client.
    for entry in SkyDay SkyNight; do
        "$0" "$exe" "$tool" "$asset_server" "$window_tool" "$entry" "$pictures" "$demo" || fail "$entry failed"
    done
    ;;
WorldView)
    enter_world_view
    cp "$work/shot.ppm" "$work/before-turn.ppm"
    drag 3 "$DRAG_X" "$DRAG_Y" "$DRAG_PIXELS" 0
    wait_changed "$work/before-turn.ppm"
    check_changed_from "$work/before-turn.ppm" "$TURN_MIN_PERCENT" "the drag"
    check_turned_picture WorldViewTurned
    close_client
    ;;
Walk)
    enter_world_view
    walk_and_turn
    check_changed_from "$work/before-walk.ppm" "$WALK_MIN_PERCENT" "the walk"
    check_walked_far
    check_turned_picture WalkTurned
    close_client
    ;;
CharacterClientWithheld)
    play_second_character
    logged_in_order "game send Finalize(49) c1 withheld by the world description" \
        "game send PlayerControl(154) c1 ok player 1 agent 1" "game send CharacterPrefs(525) c1 ok"
    wait_logged "game recv MapLoaded(112)"
    # The load waits for the controlled character, which never comes.
    sleep 3
    grep -qF "Character client: controlled character" "$work/stderr" &&
        fail "a character was controlled: $(grep -F "controlled character" "$work/stderr")"
    grep -qF -e "ClientReady(69)" -e "EnterGame(382)" "$work/demo.log" &&
        fail "the load ended: $(grep -F -e "ClientReady(69)" -e "EnterGame(382)" "$work/demo.log")"
    wait_texts "loading scene" "${LOADING_TEXTS[@]}"
    take_picture
    cp "$work/shot.ppm" "$work/loading.ppm"
    expected="$pictures/Stage-GameLoad.png"
    check_loading_picture "$work/loading.ppm"
    close_client
    ;;
Widgets)
    # The login panel's status drop list: a click opens its popup of the
    # status names, a click on one chooses it.
    start_at_login
    mark_screen
    click_at "$STATUS_LIST_X" "$STATUS_LIST_Y"
    wait_texts "status popup" "${STATUS_TEXTS[@]}"
    wait_settled
    check_region_picture StatusPopup "$STATUS_POPUP_REGION"
    mark_screen
    click_text "status popup" "$STATUS_CHOSEN"
    wait_texts "status chosen" "$STATUS_CHOSEN" "${LOGIN_TEXTS[@]}"
    screen_lacks "status chosen" "${STATUS_TEXTS[0]}"
    # The account's progress reaches character select: its points, and
    # the map completion medal's tool tip with its bar.
    click_at "$ACCOUNT_FIELD_X" "$ACCOUNT_FIELD_Y"
    sign_in_from_login
    wait_texts "awards" "$WIDGETS_POINTS_TEXT"
    mark_screen
    timeout 10 xdotool mousemove --window "$window" --sync "$MEDAL_X" "$MEDAL_Y" || fail "no pointer on the medal"
    wait_texts "medal tool tip" "$MEDAL_TIP_TEXT"
    screen_has_frame "medal tool tip" Progress "$MEDAL_TIP_REGION"
    wait_settled
    check_region_picture MedalTip "$MEDAL_TIP_REGION"
    close_client
    ;;
Hud)
    # Alda, the first character, plays: the HUD over the world.
    play_alda_to_hud
    grep -qF "HealthChange(81)" "$work/demo.log" && fail "HUD: a hurt came before the first step"
    wait_settled
    cp "$work/shot.ppm" "$work/full.ppm"
    check_hud_regions Full
    # The first step brings the hurts: the orb shows what is left.
    mark_screen
    hold_key "$WALK_FORWARD_KEY" 1
    wait_logged "$HUD_HURT_LINE"
    wait_texts "hurt" "$((HUD_HEALTH - ${HUD_HURT%% *}))"
    take_picture
    check_hud_region_changed "$work/full.ppm" "the first hurt"
    # At 0 downed, then defeated with the respawn button.
    mark_screen
    wait_logged "game send Signal(39) c1 ok agent 1 event 43 downed"
    wait_texts "downed" "${HUD_DOWNED_TEXTS[@]}"
    mark_screen
    wait_logged "game send Signal(39) c1 ok agent 1 event 42 defeated"
    wait_texts "defeated" "${HUD_DEFEATED_TEXTS[@]}"
    # The round button left of its caption takes the click.
    mark_screen
    text_place "defeated" Respawn
    click_at "$((${place% *} - HUD_RESPAWN_BUTTON_LEFT))" "${place#* }"
    wait_logged "game recv Respawn(62) c1 ok agent 1 respawns at the start"
    logged_in_order "game send Signal(39) c1 ok agent 1 event 59 rallied" \
        "game send HealthCurrent(83) c1 ok agent 1 health $HUD_HEALTH"
    wait_texts "respawned" "${HUD_TEXTS[@]}"
    screen_lacks "respawned" "${HUD_DEFEATED_TEXTS[@]}"
    wait_hud_regions Full "respawned"
    close_client
    ;;
Skills)
    # Alda's ten skills on the HUD; the first weapon skill's use, its
    # recharge and a press during it that sends nothing.
    HUD_REGIONS=("${SKILLS_REGIONS[@]}")
    play_alda_to_hud
    wait_settled
    cp "$work/shot.ppm" "$work/full.ppm"
    check_hud_regions Full
    press "$SKILLS_KEY"
    wait_logged "$SKILLS_USE_LINE"
    logged_in_order "$SKILLS_USE_LINE" "$SKILLS_ORDER_LINE" "$SKILLS_RECHARGE_LINE"
    wait_hud_region_changed "$work/full.ppm" "the recharge"
    # A press while the skill recharges leaves the client.
    press "$SKILLS_KEY"
    sleep 1
    [ "$(grep -cF "$SKILLS_USE_LINE" "$work/demo.log")" -eq 1 ] ||
        fail "a press during the recharge reached the servers: $(grep -F "Signal(16)" "$work/demo.log")"
    wait_hud_regions Full "recharged"
    close_client
    ;;
Combat)
    # Alda meets the creature on the road, clicks it and uses her first
    # weapon skill on it; it strikes back and puts its condition on her.
    HUD_REGIONS=("$COMBAT_ORB_REGION")
    play_alda_to_hud
    grep -qF "HealthChange(81)" "$work/demo.log" && fail "combat: a hurt came before the fight"
    wait_settled
    cp "$work/shot.ppm" "$work/full.ppm"
    max_percent=$COMBAT_CREATURE_MAX_PERCENT check_region_picture Creature "$COMBAT_CREATURE_REGION"
    click_at "$COMBAT_CREATURE_X" "$COMBAT_CREATURE_Y"
    press "$SKILLS_KEY"
    wait_logged "$COMBAT_USE_LINE"
    combat_sample_numbers
    logged_in_order "${COMBAT_LINES[@]}"
    combat_judge_samples
    # The orb shows the health left.
    take_picture
    check_hud_region_changed "$work/full.ppm" "the strike"
    # The condition's end clears its icon.
    wait_logged "$COMBAT_REMOVED_LINE"
    wait_region_cleared "$COMBAT_CONDITION_REGION" "$work/full.ppm" "combat: the condition's icon"
    close_client
    ;;
Targets)
    # Alda meets both creatures on the road: Tab takes the nearer one as
    # her target, Tab again the farther one, and her first weapon skill
    # hits that one.
    HUD_REGIONS=("FrameHealth $TARGETS_FRAME_HEALTH_REGION")
    play_alda_to_hud
    logged_in_order "${TARGETS_PLACED_LINES[@]}"
    grep -qF "HealthChange(81)" "$work/demo.log" && fail "targets: a hurt came before the fight"
    wait_settled
    cp "$work/shot.ppm" "$work/untargeted.ppm"
    max_percent=$COMBAT_CREATURE_MAX_PERCENT check_region_picture "$TARGETS_NEAR_NAME" "$TARGETS_NEAR_REGION"
    max_percent=$COMBAT_CREATURE_MAX_PERCENT check_region_picture "$TARGETS_FAR_NAME" "$TARGETS_FAR_REGION"
    # The nearer one: its name over it and in the target frame, which
    # shows its species' name too.
    mark_screen
    press "$TARGETS_KEY"
    wait_texts "first Tab" "$TARGETS_NEAR_NAME " "$TARGETS_SPECIES_TEXT"
    screen_lacks "first Tab" "$TARGETS_FAR_NAME "
    screen_has_frame "first Tab" Text "$TARGETS_NEAR_PLATE_REGION" "$TARGETS_NEAR_NAME "
    screen_has_frame "first Tab" Text "$TARGETS_FRAME_REGION" "$TARGETS_NEAR_NAME "
    screen_has_frame "first Tab" Text "$TARGETS_FRAME_REGION" "$TARGETS_SPECIES_TEXT"
    targets_wait_selected "first Tab" "$TARGETS_NEAR_NAME" "$TARGETS_NEAR_PLATE_REGION" "$TARGETS_NEAR_RING_REGION"
    wait_region_picture Frame "$TARGETS_FRAME_REGION"
    # The farther one: the nearer one's ring and plates go.
    mark_screen
    press "$TARGETS_KEY"
    wait_texts "second Tab" "$TARGETS_FAR_NAME "
    screen_lacks "second Tab" "$TARGETS_NEAR_NAME "
    screen_has_frame "second Tab" Text "$TARGETS_FAR_PLATE_REGION" "$TARGETS_FAR_NAME "
    screen_has_frame "second Tab" Text "$TARGETS_FRAME_REGION" "$TARGETS_FAR_NAME "
    targets_wait_selected "second Tab" "$TARGETS_FAR_NAME" "$TARGETS_FAR_PLATE_REGION" "$TARGETS_FAR_RING_REGION"
    wait_region_cleared "$TARGETS_NEAR_OVER_REGION" "$work/untargeted.ppm" "second Tab: $TARGETS_NEAR_NAME's ring or plate"
    cp "$work/shot.ppm" "$work/far.ppm"
    # The skill's use names the farther one, and the target frame's health
    # bar drops.
    press "$SKILLS_KEY"
    logged_in_order "$TARGETS_USE_LINE" "$TARGETS_HIT_LINE"
    wait_hud_region_changed "$work/far.ppm" "the hit"
    close_client
    ;;
Gadgets)
    # Alda meets the ranged creature on the road, the box at the end of
    # its rail and the axe on the ground before her; her first weapon
    # skill on the creature brings its spit back as a missile that flies
    # to her and hits.
    HUD_REGIONS=("$COMBAT_ORB_REGION")
    play_alda_to_hud
    logged_in_order "${GADGETS_PLACED_LINES[@]}"
    wait_logged "$GADGETS_RAIL_LINE"
    sleep "$GADGETS_RAIL_SECONDS"
    gadgets_client_logged "${GADGETS_CLIENT_LINES[0]}"
    wait_settled
    check_region_picture Box "$GADGETS_BOX_REGION"
    check_region_picture Item "$GADGETS_ITEM_REGION" "$GADGETS_ITEM_PULSE"
    wait_texts "the axe on the ground" "$GADGETS_ITEM_NAME"
    gadgets_check_sparkle
    wait_settled
    cp "$work/shot.ppm" "$work/before-fight.ppm"
    click_at "$COMBAT_CREATURE_X" "$COMBAT_CREATURE_Y"
    press "$SKILLS_KEY"
    wait_logged "$COMBAT_USE_LINE"
    gadgets_judge_flight "$GADGETS_FLIGHT_REGION"
    logged_in_order "${GADGETS_MISSILE_LINES[@]}"
    gadgets_client_logged "${GADGETS_CLIENT_LINES[@]}"
    # The orb shows the health the impact took.
    take_picture
    check_hud_region_changed "$work/before-fight.ppm" "the impact"
    close_client
    ;;
Inventory)
    # Alda opens her inventory with I: her backpack's section with the
    # starting outfit, the stack counts, the slot count and the money row;
    # she drags the potions to an empty slot, then the sword onto the
    # helm, which trade places: each drop is a request the servers answer.
    play_alda_to_hud
    mark_screen
    press "$INVENTORY_KEY"
    wait_texts "the inventory" "${INVENTORY_TEXTS[@]}"
    wait_settled
    for region in "${INVENTORY_REGIONS[@]}"; do
        check_region_picture ${region%% *} "${region#* }"
    done
    mark_screen
    drag 1 $INVENTORY_POTION_DRAG
    wait_logged "${INVENTORY_MOVE_LINES[0]}"
    logged_in_order "${INVENTORY_MOVE_LINES[@]}"
    wait_texts "the potions moved" "${INVENTORY_TEXTS[@]}"
    # The item under the pointer would show its tool tip over the grid.
    pointer_away
    wait_region_picture GridMoved "$INVENTORY_GRID_REGION"
    drag 1 $INVENTORY_SWORD_DRAG
    wait_logged "${INVENTORY_SWAP_LINES[0]}"
    logged_in_order "${INVENTORY_SWAP_LINES[@]}"
    pointer_away
    wait_region_picture GridSwapped "$INVENTORY_GRID_REGION"
    close_client
    ;;
Vendor)
    # Alda talks to the quartermaster beside the road: his window lists
    # his wares; the greatblade's tool tip stands beside the one she
    # wears; she buys it (her inventory shows it and fewer coins), sells
    # it back, finds it on the buyback tab and closes the window. Then her
    # first weapon skill fells the creature, whose loot window offers its
    # coins and gauntlets; she takes the gauntlets and closes it.
    play_alda_to_hud
    wait_settled
    click_at "$VENDOR_X" "$VENDOR_Y"
    sleep 1
    mark_screen
    click_at "$VENDOR_X" "$VENDOR_Y" 3
    wait_logged "${VENDOR_OPEN_LINES[-1]}"
    logged_in_order "${VENDOR_OPEN_LINES[@]}"
    wait_texts "the vendor window" "${VENDOR_TEXTS[@]}"
    wait_settled
    check_region_picture Window "$VENDOR_WINDOW_REGION"
    mark_screen
    timeout 10 xdotool mousemove --window "$window" --sync $VENDOR_SWORD_ROW || fail "no pointer on the greatblade's row"
    wait_texts "the greatblade's tool tip" "${VENDOR_TOOL_TIP_TEXTS[@]}"
    wait_settled
    check_region_picture ToolTip "$VENDOR_TOOL_TIP_REGION"
    check_region_picture Equipped "$VENDOR_EQUIPPED_REGION"
    click_at $VENDOR_SWORD_ROW
    click_text "the vendor window" "Buy"
    wait_logged "${VENDOR_BUY_LINES[-1]}"
    logged_in_order "${VENDOR_BUY_LINES[@]}"
    mark_screen
    press "$INVENTORY_KEY"
    wait_texts "the inventory" "Inventory" "12/30"
    wait_settled
    check_region_picture Grid "$INVENTORY_GRID_REGION"
    check_region_picture Money "$VENDOR_MONEY_REGION"
    click_at $INVENTORY_CLOSE
    mark_screen
    click_at $VENDOR_SELL_TAB
    wait_logged "$VENDOR_SELL_TAB_LINE"
    wait_texts "the sell tab" "Traveler Backpack" "Recruit Helm" "Sell for" "Sell"
    click_text "the sell tab" "Veteran Greatblade"
    # The title's second line and the tab's tool tip name "Sell" too.
    click_at $VENDOR_SELL_BUTTON
    wait_logged "${VENDOR_SELL_LINES[-1]}"
    logged_in_order "${VENDOR_SELL_LINES[@]}"
    mark_screen
    click_at $VENDOR_BUYBACK_TAB
    wait_logged "${VENDOR_BUYBACK_LINES[-1]}"
    logged_in_order "${VENDOR_BUYBACK_LINES[@]}"
    wait_texts "the buyback tab" "Veteran Greatblade" "Buy Back"
    click_at $VENDOR_CLOSE
    wait_logged "$VENDOR_CLOSE_LINE"
    # The creature falls to one strike; its loot opens beside it.
    mark_screen
    click_at "$COMBAT_CREATURE_X" "$COMBAT_CREATURE_Y"
    press "$SKILLS_KEY"
    wait_logged "${LOOT_OPEN_LINES[-1]}"
    logged_in_order "${LOOT_OPEN_LINES[@]}"
    wait_texts "the loot window" "${LOOT_TEXTS[@]}"
    # Alda's stance moves on behind it.
    wait_region_picture Loot "$LOOT_REGION"
    click_text "the loot window" "Thornhide Gauntlets"
    wait_logged "${LOOT_TAKE_LINES[-1]}"
    logged_in_order "${LOOT_TAKE_LINES[@]}"
    click_at $LOOT_CLOSE
    wait_logged "${LOOT_CLOSE_LINES[-1]}"
    logged_in_order "${LOOT_CLOSE_LINES[@]}"
    close_client
    ;;
Hero)
    # Alda presses H: the hero window opens on its equipment tab with her
    # doll in the starting outfit among the slots, weapon sets and her
    # attributes; she drags the Apprentice Helm onto the head slot (an
    # equip the servers answer), in dye mode paints the coat's first
    # channel Clay, which leaving dye mode commits (one dye request, its
    # answer, and the patch stays Clay), and turns the doll with a drag.
    play_alda_to_hud
    wait_settled
    mark_screen
    press "$HERO_KEY"
    wait_texts "the hero window" "${HERO_TEXTS[@]}"
    # The doll's copy of her paints its composite after the window's texts
    # stand, seconds later on a busy machine.
    wait_for 'grep -q "$HERO_DOLL_DRAWN_LINE" "$work/stderr"'
    pointer_away
    wait_settled
    for region in "${HERO_REGIONS[@]}"; do
        check_region_picture ${region%% *} "${region#* }"
    done
    drag 1 $HERO_HELM_DRAG
    logged_in_order "${HERO_EQUIP_LINES[@]}"
    pointer_away
    wait_region_picture HeadSlot "$HERO_HEAD_SLOT_REGION"
    wait_region_picture Helmed "$HERO_DOLL_REGION"
    click_at $HERO_DYE_TOGGLE
    pointer_away
    wait_region_picture DyePanel "$HERO_DYE_PANEL_REGION"
    cp "$work/shot.ppm" "$work/before-dye.ppm"
    click_at $HERO_CLAY_SWATCH
    click_at $HERO_COAT_PATCH
    pointer_away
    wait_settled
    check_region_changed "$work/before-dye.ppm" "$HERO_COAT_REGION" "the coat's dye"
    check_region_picture Dyed "$HERO_COAT_REGION"
    # Leaving dye mode commits the painted channel.
    click_at $HERO_DYE_TOGGLE
    logged_in_order "${HERO_DYE_LINES[@]}"
    click_at $HERO_DYE_TOGGLE
    pointer_away
    wait_region_picture Patch "$HERO_COAT_PATCH_REGION"
    # The turn comes last: how far the doll coasts after the drag depends
    # on the frames' times, so no picture after it is compared.
    cp "$work/shot.ppm" "$work/before-turn.ppm"
    drag 1 $HERO_DOLL_DRAG
    pointer_away
    wait_settled
    check_region_changed "$work/before-turn.ppm" "$HERO_DOLL_REGION" "the doll's turn"
    close_client
    ;;
SkillsTraits)
    # Alda reads her first skill's tool tip, casts her elite skill (its cast
    # bar mid-screen), opens the skills and traits page with K, buys Iron
    # Resolve with two clicks, shows her trait line, spends a trait point
    # and chooses the first major trait for the open major slot.
    play_alda_to_hud
    wait_settled
    cp "$work/shot.ppm" "$work/hud.ppm"
    mark_screen
    timeout 10 xdotool mousemove --window "$window" --sync $SKILLS_TRAITS_FIRST_SLOT ||
        fail "no pointer on the first slot"
    wait_texts "the skill's tool tip" "${SKILLS_TRAITS_TIP_TEXTS[@]}"
    # The session's first tool tip reads its window art while its texts
    # already show: on a busy machine the frame log settles before the
    # window behind them is drawn.
    wait_region_picture Tip "$SKILLS_TRAITS_TIP_REGION"
    pointer_away
    wait_settled
    cp "$work/shot.ppm" "$work/before-cast.ppm"
    start_region_burst "$SKILLS_TRAITS_CAST_REGION"
    press "$SKILLS_TRAITS_CAST_KEY"
    wait_logged "${SKILLS_TRAITS_CAST_LINES[0]}"
    logged_in_order "${SKILLS_TRAITS_CAST_LINES[@]}"
    check_region_burst_shown "$work/before-cast.ppm" "$SKILLS_TRAITS_CAST_REGION" "the cast bar"
    wait_settled
    mark_screen
    press "$SKILLS_TRAITS_KEY"
    wait_texts "the skills page" "${SKILLS_TRAITS_PAGE_TEXTS[@]}"
    wait_settled
    for region in "${SKILLS_TRAITS_PAGE_REGIONS[@]}"; do
        check_region_picture ${region%% *} "${region#* }"
    done
    # The first click arms the purchase, the second sends it.
    click_at $SKILLS_TRAITS_LOCKED_ENTRY
    sleep 1
    grep -qF "${SKILLS_TRAITS_BUY_LINES[0]}" "$work/demo.log" && fail "one click bought the skill"
    mark_screen
    click_at $SKILLS_TRAITS_LOCKED_ENTRY
    wait_logged "${SKILLS_TRAITS_BUY_LINES[-1]}"
    logged_in_order "${SKILLS_TRAITS_BUY_LINES[@]}"
    pointer_away
    wait_texts "the bought skill" "${SKILLS_TRAITS_BOUGHT_TEXTS[@]}"
    wait_region_picture Bought "$SKILLS_TRAITS_BOUGHT_REGION"
    mark_screen
    click_text "the side bar" "Traits"
    pointer_away
    wait_texts "the traits page" "${SKILLS_TRAITS_LINE_TEXTS[@]}"
    wait_region_picture Line "$SKILLS_TRAITS_LINE_REGION"
    mark_screen
    click_at $SKILLS_TRAITS_ADD_POINT
    wait_logged "${SKILLS_TRAITS_POINT_LINES[-1]}"
    logged_in_order "${SKILLS_TRAITS_POINT_LINES[@]}"
    pointer_away
    wait_texts "the point spent" "${SKILLS_TRAITS_POINT_TEXTS[@]}"
    click_at $SKILLS_TRAITS_MAJOR_SLOT
    pointer_away
    wait_region_picture Selector "$SKILLS_TRAITS_SELECTOR_REGION"
    click_at $SKILLS_TRAITS_FIRST_MAJOR
    wait_logged "${SKILLS_TRAITS_MAJOR_LINES[-1]}"
    logged_in_order "${SKILLS_TRAITS_MAJOR_LINES[@]}"
    pointer_away
    wait_region_picture Major "$SKILLS_TRAITS_MAJOR_REGION"
    close_client
    ;;
Chat)
    # Alda opens the chat, says a line, reads her friend's answer and makes
    # a second tab whose options switch the say channel on and off.
    play_alda_to_hud
    wait_settled
    CHAT_WINDOW_PICTURE=Window chat_say_to_friend
    # The edit line keeps the focus and its caret blinks below the log.
    wait_region_picture Log "$CHAT_LOG_REGION"
    mark_screen
    click_at $CHAT_NEW_TAB
    pointer_away
    wait_texts "the new tab and its options" "${CHAT_NEW_TAB_TEXTS[@]}"
    screen_lacks "the new tab" "${CHAT_LOG_TEXTS[1]}"
    mark_screen
    click_text "the new tab's options" Say
    pointer_away
    wait_texts "the new tab with the say channel" "${CHAT_LOG_TEXTS[@]}"
    mark_screen
    click_text "the new tab's options" Say
    pointer_away
    # The screens settled after the mark may still show the lines.
    printf '%s\n' "${CHAT_LOG_TEXTS[1]}" >"$work/want"
    wait_for 'frame_log lacks'
    press Escape
    wait_region_picture NewTab "$CHAT_LOG_REGION"
    mark_screen
    click_text "the tab bar" "$CHAT_FIRST_TAB"
    pointer_away
    wait_texts "the first tab" "${CHAT_LOG_TEXTS[@]}"
    wait_region_picture Log "$CHAT_LOG_REGION"
    close_client
    ;;
Social)
    # Alda meets her friend in the chat, invites him to a party, finds him
    # among her contacts, writes to him and reads his answer.
    play_alda_to_hud
    wait_settled
    chat_say_to_friend
    social_user_menu
    wait_region_picture Menu "$SOCIAL_MENU_REGION"
    mark_screen
    click_text "the user menu" "Invite to Party"
    pointer_away
    wait_logged "${SOCIAL_PARTY_LINES[-1]}"
    logged_in_order "${SOCIAL_PARTY_LINES[@]}"
    wait_region_picture Party "$SOCIAL_PARTY_REGION"
    mark_screen
    timeout 10 xdotool mousemove --window "$window" --sync $SOCIAL_PORTRAIT || fail "no pointer on the portrait"
    wait_for 'frame_inside Text "$SOCIAL_TOOL_TIP_REGION" "$SOCIAL_FRIEND"'
    pointer_away
    mark_screen
    press "$SOCIAL_CONTACTS_KEY"
    wait_texts "the contacts window" "${SOCIAL_CONTACTS_TEXTS[@]}"
    wait_region_picture Contacts "$SOCIAL_CONTACTS_REGION"
    press "$SOCIAL_CONTACTS_KEY"
    social_user_menu
    mark_screen
    click_text "the user menu" "Send Mail"
    pointer_away
    wait_texts "the compose page" "${SOCIAL_COMPOSE_TEXTS[@]}" "$SOCIAL_FRIEND"
    click_at $SOCIAL_SUBJECT_FIELD
    type_text "$SOCIAL_SUBJECT"
    click_at $SOCIAL_BODY_FIELD
    type_text "$SOCIAL_BODY"
    mark_screen
    click_text "the compose page" Send
    pointer_away
    wait_logged "${SOCIAL_SENT_LINES[-1]}"
    logged_in_order "${SOCIAL_SENT_LINES[@]}"
    wait_texts "the sent mail" "$SOCIAL_SENT_TEXT"
    mark_screen
    click_text "the sent mail" OK
    pointer_away
    wait_logged "${SOCIAL_ANSWER_LINES[-1]}"
    logged_in_order "${SOCIAL_SENT_LINES[@]}" "${SOCIAL_ANSWER_LINES[@]}"
    wait_texts "the inbox" "$SOCIAL_ANSWER_SUBJECT"
    screen_lacks "the inbox" "$SOCIAL_SENT_TEXT"
    wait_region_picture Inbox "$SOCIAL_INBOX_REGION"
    mark_screen
    click_text "the inbox" "$SOCIAL_ANSWER_SUBJECT"
    pointer_away
    wait_logged "$SOCIAL_READ_LINE"
    wait_texts "the read page" "${SOCIAL_READ_TEXTS[@]}"
    wait_region_picture Read "$SOCIAL_READ_REGION"
    close_client
    ;;
Guild)
    # Alda, who leads the demo guild, opens the guild window on its main
    # page, finds her guild among her guilds on the join page and gives it
    # a new emblem in the emblem editor.
    play_alda_to_hud
    wait_logged "$GUILD_RECORDS_LINE"
    wait_settled
    mark_screen
    press "$GUILD_KEY"
    wait_texts "the guild window" "${GUILD_MAIN_TEXTS[@]}"
    for region in "${GUILD_MAIN_REGIONS[@]}"; do
        wait_region_picture "${region%% *}" "${region#* }"
    done
    mark_screen
    click_at $GUILD_JOIN_TAB
    pointer_away
    wait_texts "the join page" "${GUILD_JOIN_TEXTS[@]}"
    for region in "${GUILD_JOIN_REGIONS[@]}"; do
        wait_region_picture "${region%% *}" "${region#* }"
    done
    mark_screen
    click_at $GUILD_MAIN_TAB
    pointer_away
    wait_texts "the main page again" "${GUILD_MAIN_TEXTS[@]}"
    mark_screen
    click_text "the guild's crest" "$GUILD_EDIT_EMBLEM"
    pointer_away
    wait_texts "the emblem editor" "${GUILD_EDITOR_TEXTS[@]}"
    wait_region_picture Preview "$GUILD_PREVIEW_REGION"
    click_at $GUILD_NEW_BACKGROUND
    click_at $GUILD_NEW_COLOUR
    pointer_away
    wait_region_picture PreviewChanged "$GUILD_PREVIEW_REGION"
    mark_screen
    click_text "the emblem editor" Apply
    wait_logged "${GUILD_EMBLEM_LINES[-1]}"
    logged_in_order "${GUILD_EMBLEM_LINES[@]}"
    click_text "the emblem editor" Cancel
    pointer_away
    wait_region_picture Crest "$GUILD_CREST_REGION"
    close_client
    ;;
GuildPages)
    # Alda sorts her guild's roster, gives a rank a permission, queues an
    # upgrade and finds it first in the guild's history, then deposits a
    # potion at the guild's vault and finds it first in the vault's log.
    play_alda_to_hud
    wait_logged "$GUILD_RECORDS_LINE"
    wait_settled
    mark_screen
    press "$GUILD_KEY"
    click_at $PAGES_ROSTER_TAB
    pointer_away
    wait_texts "the roster" "${PAGES_ROSTER_TEXTS[@]}"
    wait_region_picture Roster "$PAGES_ROSTER_REGION"
    click_at $PAGES_NAME_HEADER
    pointer_away
    wait_region_picture RosterSorted "$PAGES_ROSTER_REGION"
    mark_screen
    click_at $PAGES_RANKS_TAB
    pointer_away
    wait_texts "the ranks" "${PAGES_RANKS_TEXTS[@]}"
    wait_region_picture Ranks "$PAGES_RANKS_REGION"
    mark_screen
    click_at $PAGES_SECOND_RANK
    pointer_away
    wait_texts "the second rank" "${PAGES_SECOND_RANK_TEXTS[@]}"
    click_at $PAGES_SPEED_UP_BOX
    pointer_away
    wait_logged "${PAGES_PERMISSION_LINES[-1]}"
    logged_in_order "${PAGES_PERMISSION_LINES[@]}"
    mark_screen
    click_at $PAGES_INFLUENCE_TAB
    pointer_away
    wait_texts "the influence page" "${PAGES_INFLUENCE_TEXTS[@]}"
    wait_region_picture Influence "$PAGES_INFLUENCE_REGION"
    mark_screen
    click_at $PAGES_FIRST_CATEGORY
    pointer_away
    wait_texts "the first research category" "${PAGES_UPGRADE_TEXTS[@]}"
    wait_region_picture Upgrades "$PAGES_UPGRADES_REGION"
    mark_screen
    click_at $PAGES_QUEUE_BUTTON
    pointer_away
    wait_logged "${PAGES_QUEUE_LINES[-1]}"
    logged_in_order "${PAGES_QUEUE_LINES[@]}"
    wait_texts "the queue" "${PAGES_QUEUED_TEXTS[@]}"
    wait_region_picture Queued "$PAGES_QUEUED_REGION"
    mark_screen
    click_at $PAGES_MAIN_TAB
    pointer_away
    wait_texts "the history" "${PAGES_HISTORY_TEXTS[@]}"
    wait_region_picture History "$PAGES_HISTORY_REGION"
    press "$GUILD_KEY"
    wait_settled
    click_at $PAGES_KEEPER
    sleep 1
    mark_screen
    click_at $PAGES_KEEPER 3
    wait_logged "${PAGES_VAULT_LINES[-1]}"
    logged_in_order "${PAGES_VAULT_LINES[@]}"
    wait_texts "the vault" "${PAGES_VAULT_TEXTS[@]}"
    wait_region_picture Vault "$PAGES_VAULT_REGION"
    mark_screen
    drag 1 $PAGES_POTION_SLOT $PAGES_POTION_DRAG
    pointer_away
    wait_logged "${PAGES_DEPOSIT_LINES[-1]}"
    logged_in_order "${PAGES_DEPOSIT_LINES[@]}"
    wait_region_picture Deposited "$PAGES_DEPOSITED_REGION"
    click_at $PAGES_LOG_TAB
    pointer_away
    wait_texts "the vault's log" "${PAGES_LOG_TEXTS[@]}"
    wait_region_picture Log "$PAGES_LOG_REGION"
    close_client
    ;;
Objectives)
    # Alda's tracker shows her story quest; she walks into the thornlings'
    # event, whose entry counts them, strikes the three down, and the
    # event's announcement shows its result and medal while the quest's step
    # is done; its close button takes the announcement away.
    play_alda_to_hud
    logged_in_order "${OBJ_QUEST_LINES[@]}"
    wait_texts "the story quest" "${OBJ_QUEST_TEXTS[@]}"
    wait_region_picture Quest "$OBJ_QUEST_REGION"
    mark_screen
    hold_key "$WALK_FORWARD_KEY" "$OBJ_FORWARD_SECONDS"
    wait_logged "$OBJ_ACTIVATED_LINE"
    wait_texts "the event" "${OBJ_EVENT_TEXTS[@]}" "${OBJ_SECOND_GOAL_TEXTS[@]}"
    wait_region_picture Event "$OBJ_EVENT_REGION"
    mark_screen
    for count in 1 2 3; do
        press "$TARGETS_KEY"
        objectives_strike_until "count $count of 3"
    done
    logged_in_order "${OBJ_END_LINES[@]}"
    pointer_away
    wait_texts "the announcement" "${OBJ_END_TEXTS[@]}"
    wait_region_picture StepDone "$OBJ_QUEST_REGION"
    wait_region_picture Medal "$OBJ_MEDAL_REGION"
    mark_screen
    click_at $OBJ_CLOSE
    pointer_away
    wait_lacks "the closed announcement" "${OBJ_END_TEXTS[1]}"
    wait_texts "the tracker after the announcement" "${OBJ_SECOND_GOAL_TEXTS[@]}"
    close_client
    ;;
Instances)
    # Alda's HUD holds the compass; she walks up the stairs to the terrace
    # and on to the hollow's gate, joins the hollow, is warned of her kick
    # and leaves it for map 15.
    play_alda_to_hud
    logged_in_order "${INST_ENTRY_LINES[@]}"
    wait_texts "the HUD's sector name" "$INST_SECTOR_TEXT"
    wait_region_picture Compass "$INST_COMPASS_REGION"
    walk_until 'grep -qF -- "$INST_FLOOR_LINE" "$work/stderr"' "the stairs"
    walk_until 'grep -qF -- "${INST_OFFER_LINES[-1]}" "$work/demo.log"' "the gate"
    logged_in_order "${INST_OFFER_LINES[@]}"
    pointer_away
    wait_texts "the join dialog" "${INST_JOIN_TEXTS[@]}" "$INST_JOIN_BUTTON"
    wait_region_picture Join "$INST_JOIN_REGION"
    mark_screen
    click_text "the join dialog" "$INST_JOIN_BUTTON"
    logged_in_order "${INST_JOIN_LINES[@]}"
    wait_for 'worlds_shown 2'
    wait_logged "$INST_KICK_LINE"
    pointer_away
    wait_texts "the kick dialog" "${INST_KICK_TEXTS[@]}" "$INST_LEAVE_BUTTON"
    wait_region_picture Kick "$INST_KICK_REGION"
    mark_screen
    click_text "the kick dialog" "$INST_LEAVE_BUTTON"
    logged_in_order "${INST_LEAVE_LINES[@]}"
    wait_for 'worlds_shown 3'
    close_client
    ;;
WorldMap)
    # Alda's compass and the world map at the start point, where the map's
    # pictures do not depend on how far a timed walk went; then her walk,
    # and the map again for the waypoint.
    play_alda_to_hud
    logged_in_order "${WM_ENTRY_LINES[@]}"
    wait_logged "$WM_PING_LINE"
    sleep "$WM_PING_SECONDS"
    wait_region_picture Compass "$INST_COMPASS_REGION"
    pointer_away
    mark_screen
    press m
    wait_for 'grep -qF "$WM_OPEN_LINE" "$work/stderr"'
    wait_settled
    check_no_placeholder
    check_region_picture Map "$WM_MAP_REGION"
    # Away with the wheel, then two steps back in.
    timeout 20 xdotool mousemove --window "$window" --sync $WM_WHEEL_POINT \
        click --repeat "$WM_WHEEL_STEPS" --delay 200 5 || fail "wheel: no steps away"
    wait_changed "$work/shot.ppm"
    check_no_placeholder
    check_region_picture Region "$WM_MAP_REGION"
    cp "$work/shot.ppm" "$work/away.ppm"
    timeout 20 xdotool mousemove --window "$window" --sync $WM_WHEEL_POINT \
        click --repeat "$WM_WHEEL_STEPS" --delay 200 4 || fail "wheel: no steps in"
    wait_changed "$work/away.ppm"
    check_region_changed "$work/away.ppm" "$WM_ZOOM_REGION" "two wheel steps"
    check_region_picture Ticks "$WM_ZOOM_REGION"
    check_region_picture Zoomed "$WM_MAP_REGION"
    # The second floor, then back to the first.
    cp "$work/shot.ppm" "$work/floor0.ppm"
    click_at ${WM_FLOOR_BUTTONS[1]}
    wait_for 'grep -qF "${WM_FLOOR_LINES[1]}" "$work/stderr"'
    wait_changed "$work/floor0.ppm"
    check_region_picture Floor "$WM_MAP_REGION"
    click_at ${WM_FLOOR_BUTTONS[0]}
    wait_for '[ "$(grep -cF "${WM_FLOOR_LINES[0]}" "$work/stderr")" -ge 1 ]'
    wait_settled
    press Escape
    wait_for 'grep -qF "$WM_CLOSED_LINE" "$work/stderr"'
    wait_settled
    # The walk into the wayside shrine's place.
    hold_key "$WM_WALK_KEY" "$WM_WALK_SECONDS"
    wait_logged "$WM_SHRINE_LINE"
    wait_settled
    check_walked_far
    pointer_away
    press m
    wait_for '[ "$(grep -cF "$WM_OPEN_LINE" "$work/stderr")" -ge 2 ]'
    wait_settled
    # The waypoint: a click, then a double click.
    click_at $WM_WAYPOINT
    wait_for 'grep -qF "$WM_CONFIRM_LINE" "$work/stderr"'
    double_click_at $WM_WAYPOINT
    logged_in_order "${WM_TRAVEL_LINES[@]}"
    press Escape
    wait_for '[ "$(grep -cF "$WM_CLOSED_LINE" "$work/stderr")" -ge 2 ]'
    close_client
    ;;
Stories)
    # The map cinematic tours the village and the road until Escape ends
    # it.
    play_alda_to_hud
    wait_logged "$STORY_TOUR_LINE"
    mark_screen
    wait_texts "the map cinematic" "${STORY_TOUR_TEXTS[@]}"
    wait_region_picture Dialog "$STORY_TOUR_DIALOG_REGION"
    mark_screen
    press Escape
    wait_logged "$STORY_TOUR_CLOSED_LINE"
    wait_texts "the HUD after the tour" "${STORY_HUD_TEXTS[@]}"
    # A click targets the captain, a right click talks to him: his window
    # shows his name, his line and the two answers; the first is chosen.
    wait_settled
    click_at "$STORY_NPC_X" "$STORY_NPC_Y"
    sleep 1
    mark_screen
    click_at "$STORY_NPC_X" "$STORY_NPC_Y" 3
    wait_logged "${STORY_TALK_LINES[-1]}"
    logged_in_order "${STORY_TALK_LINES[@]}"
    wait_texts "the conversation window" "${STORY_TALK_TEXTS[@]}"
    wait_settled
    check_region_picture Talk "$STORY_TALK_REGION"
    click_text "the conversation window" "I will help the watch."
    wait_logged "${STORY_CHOICE_LINES[-1]}"
    logged_in_order "${STORY_CHOICE_LINES[@]}"
    wait_logged "$STORY_CINEMATIC_END_LINE"
    for line in "${STORY_CINEMATIC_ABSENT_LINES[@]}"; do
        grep -qF -- "$line" "$work/stderr" &&
            fail "the limited cinematic's actors: $(grep -m 1 -F -- "$line" "$work/stderr")"
    done
    # The hero window's story tab lists the personal story and the quest;
    # the personal story's page shows Alda's banner, portrait and title.
    mark_screen
    press "$HERO_KEY"
    wait_texts "the hero window" "Hero"
    mark_screen
    click_at $STORY_TAB
    wait_texts "the story tab" "${STORY_LIST_TEXTS[@]}"
    mark_screen
    click_text "the story tab" "${STORY_LIST_TEXTS[0]}"
    wait_texts "the personal story" "$STORY_TITLE_TEXT" "${STORY_BIOGRAPHY_TEXTS[@]}"
    wait_logged "$STORY_BIOGRAPHY_LINE"
    wait_settled
    check_region_picture Story "$STORY_PAGE_REGION"
    close_client
    ;;
Hints)
    # Alda stands still until the movement hint shows; her walk closes
    # it, and the world's rewards follow her first move.
    play_alda_to_hud
    pointer_away
    wait_texts_within "the movement hint" "$HINTS_MOVEMENT_WAIT_SECONDS" "${HINTS_MOVEMENT_TEXTS[@]}"
    wait_region_picture Movement "$HINTS_MOVEMENT_REGION"
    mark_screen
    hold_key "$WALK_FORWARD_KEY" "$HINTS_WALK_SECONDS"
    wait_logged "game recv MoveDirection(8) c1 ok agent 1 move"
    wait_for 'grep -qF "$HINTS_DONE_LINE" "$work/stderr"'
    wait_logged "$HINTS_OPTION_LINE"
    wait_lacks "the movement hint done" "${HINTS_MOVEMENT_TEXTS[0]}"
    # The point of interest's reward panel.
    wait_logged "$HINTS_POI_LINE"
    wait_texts "the reward panel" "${HINTS_REWARD_TEXTS[@]}"
    wait_region_picture Reward "$HINTS_REWARD_REGION"
    # The new item and the coins in the announcer.
    mark_screen
    logged_in_order "${HINTS_ITEM_LINES[@]}"
    wait_texts "the announcer" "${HINTS_ITEM_TEXTS[@]}"
    screen_has_frame "the announcer" Text "$HINTS_ANNOUNCER_NAME_REGION" "${HINTS_ITEM_TEXTS[0]}"
    wait_region_picture AnnouncerItem "$HINTS_ANNOUNCER_ITEM_REGION"
    wait_region_picture AnnouncerCoin "$HINTS_ANNOUNCER_COIN_REGION"
    # The level: its banner for a moment, its prompt until closed.
    mark_screen
    wait_logged "${HINTS_LEVEL_LINES[0]}"
    start_region_burst "$HINTS_BANNER_TEXT_REGION"
    logged_in_order "${HINTS_LEVEL_LINES[@]}"
    wait_texts "the level prompt" "${HINTS_PROMPT_TEXTS[@]}"
    check_burst_bright "the level banner" "$HINTS_BANNER_MIN_BRIGHT"
    frame_was_inside Text "$HINTS_BANNER_TRAY_REGION" "$HINTS_LEVEL_TEXT" ||
        fail "the level banner: no screen showed \"$HINTS_LEVEL_TEXT\" inside $HINTS_BANNER_TRAY_REGION"
    wait_region_picture Prompt "$HINTS_PROMPT_REGION"
    # The quick-launch tray's inventory button opens the inventory.
    mark_screen
    click_at $HINTS_INVENTORY_BUTTON
    pointer_away
    wait_texts "the inventory" "${HINTS_INVENTORY_TEXTS[@]}"
    close_client
    ;;
Achievements)
    # The account's side follows the character's build-up; the survey
    # comes three seconds after the entry.
    play_alda_to_hud
    logged_in_order "${ACH_ENTRY_LINES[@]}"
    wait_logged "$ACH_SURVEY_LINE"
    pointer_away
    wait_texts "the survey form" "${ACH_SURVEY_TEXTS[@]}"
    wait_settled
    check_region_picture Survey "$ACH_SURVEY_REGION"
    # Each question's rating of 4, from the top down, then Submit.
    ratings=$(texts_inside "$ACH_SURVEY_RATING" "$ACH_SURVEY_REGION")
    [ "$(wc -l <<<"$ratings")" -eq 3 ] || fail "the survey form: no three ratings of $ACH_SURVEY_RATING ($ratings)"
    while read -r rating; do
        click_at $rating
    done <<<"$ratings"
    mark_screen
    click_text "the survey form" "Submit"
    logged_in_order "${ACH_SURVEY_LINES[@]}"
    wait_lacks "the survey form after Submit" "${ACH_SURVEY_TEXTS[0]}"
    # The hero window's achievements tab: the rotating categories lead,
    # the summary shows the total points, an entry its points,
    # requirement and bar.
    mark_screen
    press "$HERO_KEY"
    wait_texts "the hero window" "Hero"
    mark_screen
    click_at $ACH_TAB
    pointer_away
    wait_texts "the achievements page" "${ACH_CATEGORIES[@]}" "${ACH_PAGE_TEXTS[@]}"
    order=$(for category in "${ACH_CATEGORIES[@]}"; do texts_inside "$category" "0 0 1280 800" | head -n 1 | cut -d' ' -f2; done)
    [ "$(sort -n <<<"$order")" = "$order" ] || fail "the achievements page: the categories' rows are not in order ($order)"
    wait_settled
    check_region_picture Summary "$ACH_SUMMARY_REGION"
    check_region_picture Entry "$ACH_ENTRY_REGION"
    press "$HERO_KEY"
    # The banker opens the account storage on its bank page with the
    # vault's coins.
    wait_settled
    click_at "$ACH_BANKER_X" "$ACH_BANKER_Y"
    sleep 1
    mark_screen
    click_at "$ACH_BANKER_X" "$ACH_BANKER_Y" 3
    logged_in_order "${ACH_BANKER_LINES[@]}"
    pointer_away
    wait_texts "the bank page" "${ACH_BANK_TEXTS[@]}"
    wait_settled
    check_region_picture Bank "$ACH_BANK_REGION"
    # A deposit of 10 coins moves them into the vault.
    mark_screen
    click_text "the bank page" "Deposit"
    wait_settled
    click_at $ACH_COPPER_FIELD
    press BackSpace
    type_text "$ACH_DEPOSIT_AMOUNT"
    click_text "the bank page" "Deposit"
    logged_in_order "${ACH_DEPOSIT_LINES[@]}"
    pointer_away
    wait_texts "the bank page after the deposit" "$ACH_COINS_TEXT"
    wait_settled
    check_region_picture Coins "$ACH_BANK_REGION"
    # The collections tab; the potions dragged onto the provisions' first
    # slot are stored there.
    mark_screen
    click_at $ACH_COLLECTIONS_TAB
    pointer_away
    wait_texts "the collections page" "${ACH_COLLECTION_TEXTS[@]}"
    wait_settled
    check_region_picture Collection "$ACH_COLLECTION_REGION"
    read -r from_x from_y <<<"$ACH_POTIONS_SLOT"
    read -r to_x to_y <<<"$ACH_PROVISIONS_SLOT"
    drag 1 "$from_x" "$from_y" $((to_x - from_x)) $((to_y - from_y))
    logged_in_order "${ACH_STORE_LINES[@]}"
    pointer_away
    wait_settled
    check_region_picture Slot "$ACH_SLOT_REGION"
    close_client
    ;;
Road)
    # The whole road in one run, each step named in its failure.
    start_at_login
    type_text "$ACCOUNT"
    press Tab
    type_text "$PASSWORD"
    click_text "sign-in" "Remember account name"
    mark_screen
    click_text "sign-in" "Log In"
    wait_logged "login ok"
    wait_texts "character select" "${SELECT_TEXTS[@]}" "${SLOT_TEXTS[@]}" "${FIRST_CHOSEN_TEXTS[@]}"
    mark_screen
    click_text "character select" Create
    wait_logged "game send ServerStep(379) c1 ok character creation"
    check_create_step 1
    # Back and Esc leave creation from its first step; from every later
    # step Back shows the one before.
    leave_creation 1 Back
    leave_creation 1 Escape
    click_text "creation step 1" "$ROAD_RACE"
    next_step 1
    click_at "$CREATE_SEX_X" "$CREATE_SPOT_Y"
    next_step 2
    mark_screen
    click_at "$ROAD_PROFESSION_X" "$ROAD_PROFESSION_Y"
    wait_texts "profession chosen" "$ROAD_PROFESSION"
    for step in $(seq 3 $((CREATE_STEPS - 1))); do
        next_step "$step"
    done
    # The name step: the name typed into its line and Enter create the
    # character, which character select then lists and selects.
    click_at "$CREATE_NAME_X" "$CREATE_NAME_Y"
    type_text "$CREATED_NAME"
    mark_screen
    press Return
    # Each entry into creation is a game connection of its own: the road
    # entered it three times.
    wait_logged "game recv CharacterCreate(110) c3 name '$CREATED_NAME' account=$ACCOUNT character creation accepted"
    wait_texts "character select after creation" "${CREATED_SLOT_TEXTS[@]}" "$CREATED_LEVEL_LINE"
    wait_for 'grep -q "Character select: the doll of $CREATED_NAME is drawn" "$work/stderr"'
    # Play: the loading scene, then the world's first whole frame with no
    # frame over its budget.
    mark_screen
    click_text "character select after creation" Play
    wait_logged "auth recv SelectCharacter"
    grep -q "auth recv SelectCharacter .* ok account=$ACCOUNT character=$CREATED_NAME" "$work/demo.log" ||
        fail "Play: the selection was not $CREATED_NAME's: $(grep SelectCharacter "$work/demo.log")"
    wait_texts "loading scene" "${LOADING_TEXTS[@]}"
    # The world's game connection follows creation's three.
    logged_in_order "${REQUEST_LINES[@]/ c1 / c4 }"
    wait_for 'grep -qF "$CREATED_CONTROLLED_LINE" "$work/stderr"'
    wait_world_shown
    no_frame_dropped "world entry"
    wait_for 'grep -qF "$LONGEST_FRAME_LINE" "$work/stderr"'
    longest=$(grep -m 1 -F "$LONGEST_FRAME_LINE" "$work/stderr")
    wall=$(sed 's/.*: \([0-9]*\) ms, .*/\1/' <<<"$longest")
    work_ms=$(sed 's/.*, \([0-9]*\) ms of the thread.*/\1/' <<<"$longest")
    echo "$stage: the longest frame after the load took $wall ms, $work_ms ms of the thread's processor time"
    [ "$work_ms" -le "$FRAME_BUDGET_MS" ] 2>/dev/null ||
        fail "world entry: a frame after the load took $work_ms ms of processor time, over $FRAME_BUDGET_MS"
    [ "$wall" -le "$FRAME_WALL_CEILING_MS" ] 2>/dev/null ||
        fail "world entry: a frame after the load took $wall ms, over $FRAME_WALL_CEILING_MS"
    # The wheel zooms the game camera, each way.
    for button in 4 5; do
        cp "$work/shot.ppm" "$work/before-zoom.ppm"
        timeout 20 xdotool mousemove --window "$window" --sync "$DRAG_X" "$DRAG_Y" \
            click --repeat "$ZOOM_STEPS" --delay 50 "$button" || fail "wheel: no steps sent"
        wait_changed "$work/before-zoom.ppm"
        check_changed_from "$work/before-zoom.ppm" "$ZOOM_MIN_PERCENT" "wheel button $button"
    done
    # Walking and turning, on the world's game connection.
    walk_and_turn c4
    check_changed_from "$work/before-walk.ppm" "$WALK_MIN_PERCENT" "the walk"
    no_frame_dropped "walk"
    # Log out through the game menu: the login panel shows again with the
    # account name remembered.
    mark_screen
    press Escape
    click_text "game menu" "$LOG_OUT_TEXT"
    wait_texts "log-out question" OK Cancel
    screen_lacks "log-out question" "$QUIT_QUESTION"
    mark_screen
    click_text "log-out question" OK
    wait_texts "log out" "${LOGIN_TEXTS[@]}" "$ACCOUNT"
    close_client
    ;;
*)
    fail "unknown stage"
    ;;
esac
echo "$stage: passed"
