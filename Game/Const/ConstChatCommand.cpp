/*
 * Turns a typed chat command name, in any of several languages, into its command record. A table
 * with one row per command is flattened at compile time into one record per alias, and static
 * asserts stop the build when the row, id or alias counts disagree. At startup a static object
 * hashes the records and enters pointers to them in an open-addressed index. Lookups then hash the
 * name, probe that index and return a pointer into the record array. Index and records are shared
 * without a lock, so the build must not overlap a lookup.
 */
#include "Game/Const/ConstChatCommand.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"

#include <array>

namespace {

// A command's aliases, in table order: English, then Korean, French,
// German, Italian, Spanish, traditional Chinese, simplified Chinese,
// Japanese and Polish where the command has them.
constexpr unsigned CHAT_COMMAND_ALIASES_MAX = 12;

// One row per command. ChatCommandFlatten copies the id, mask and category into a record for each
// alias, so the aliases of a command differ in name and hash alone.
struct ChatCommandAliases {
    // Must equal the row's position, which ChatCommandIdsInOrder checks at compile time. A new
    // command in the middle means renumbering the rows after it.
    uint32_t commandId;
    // Each row sets a single bit: 1, 1024, 8192 or 16384. ChatCommandFind hands the mask back
    // without testing it, so a record found does not mean that the command is permitted.
    uint64_t permissionMask;
    // The rows use 4, 12, 13 and 15. Like the mask, it is passed through to the record and plays
    // no part in the lookup.
    uint64_t category;
    // Unused places are null, and the first null ends the list. A row may fill all 12 places, as
    // bowhead does, and then has no null at its end; a 13th alias does not compile.
    const char16_t* names[CHAT_COMMAND_ALIASES_MAX];
};

// A leading dot is part of the name, so "bug" and ".bug" are separate aliases. The same name may
// appear twice, within a row or across rows, and the earlier one wins: "mueca" stands in rows 47
// and 68 and finds 47, and "경례" in rows 72 and 78 finds 72. Row order therefore decides what a
// shared alias does.
constexpr ChatCommandAliases s_chatCommandAliases[] = {
    {0, 1, 4, {u"age", u"플레이시간", u"나이"}},
    {1, 1, 4, {u"bug", u".bug", u"버그", u"리포트"}},
    {2, 1, 4, {u"deaths", u"전사", u"죽음"}},
    {3, 1, 4, {u"invite", u"초대", u"초"}},
    {4, 1, 4, {u"ip"}},
    {5, 1, 4, {u"join"}},
    {6, 1, 4, {u"kick", u"uninvite", u"추방"}},
    {7, 1, 4, {u"wiki"}},
    {8, 1, 4, {u"leave", u"탈퇴", u"탈"}},
    {9, 1, 4, {u"lfg", u"lookingforgroup"}},
    {10, 1, 4, {u"ban"}},
    {11, 1, 4, {u"broadcast"}},
    {12, 1, 4, {u"changemap"}},
    {13, 1, 4, {u"resetmap"}},
    {14, 1, 4, {u"memberadd"}},
    {15, 1, 4, {u"guildadd"}},
    {16, 1, 4, {u"memberremove"}},
    {17, 1, 4, {u"guildremove"}},
    {18, 1, 4, {u"mute"}},
    {19, 1, 4, {u"teamswitch"}},
    {20, 1, 4, {u"unban"}},
    {21, 1, 4, {u"g", u"guild", u"gu", u"gc"}},
    {22, 1, 4, {u"s", u"say", u"l", u"local"}},
    {23, 1, 4, {u"p", u"party"}},
    {24, 1, 4, {u"r", u"reply"}},
    {25, 1, 4, {u"d", u"squad"}},
    {26, 1, 4, {u"team"}},
    {27, 1, 4, {u"w", u"whisper", u"t", u"tell", u"귓말", u"귀", u"귀"}},
    {28, 1, 12,
     {u"agree", u"동의", u"끄덕", u"ok", u"zustimmen", u"ok", u"vale", u"同意", u"同意", u"同意", u"zgoda"}},
    {29, 1, 13,
     {u"attention", u"차려", u"차렷", u"attention", u"stillstehen", u"attenti", u"atención", u"立正", u"立正",
      u"気をつけ", u"uwaga"}},
    {30, 1, 12,
     {u"beckon", u"이쪽", u"손짓", u"enavant", u"vorwärts", u"andiamo", u"señas", u"招手", u"招手", u"手招き",
      u"skinięcie"}},
    {31, 1, 12,
     {u"beg", u"제발", u"부탁", u"supplie", u"betteln", u"supplica", u"suplicar", u"拜託", u"乞求", u"嘆願",
      u"błaganie"}},
    {32, 1, 12,
     {u"boo", u"scare", u"놀래", u"왁", u"peur", u"erschrecken", u"buh", u"asustar", u"嚇人", u"恐吓", u"驚き",
      u"buuu"}},
    {33, 1, 12,
     {u"bored", u"지루", u"지겨워", u"ennui", u"langweilig", u"uffa", u"aburrido", u"無聊", u"无聊", u"退屈",
      u"znudzenie"}},
    {34, 1, 12,
     {u"bow", u"인사", u"안녕", u"reverence", u"verbeugen", u"inchino", u"inclinarse", u"鞠躬", u"鞠躬",
      u"お辞儀", u"ukłon"}},
    {35, 1, 13,
     {u"bowhead", u"head", u"묵념", u"묵상", u"incline", u"verneigen", u"capochino", u"reverencia", u"低頭",
      u"低头", u"祈る", u"skinięciegłową"}},
    {36, 1, 12,
     {u"catchbreath", u"breath", u"숨차", u"헉헉", u"inspire", u"verschnaufen", u"fiatone", u"respirar",
      u"喘氣", u"喘气", u"息切れ", u"złapanieoddechu"}},
    {37, 1, 12,
     {u"cheer", u"환호", u"기쁨", u"hourra", u"jubeln", u"urrà", u"hurra", u"歡呼", u"欢呼", u"応援",
      u"wiwaty"}},
    {38, 1, 12,
     {u"clap", u"박수", u"짝짝", u"applaudit", u"klatschen", u"applauso", u"aplaudir", u"鼓掌", u"鼓掌",
      u"拍手", u"klaskanie"}},
    {39, 1, 12,
     {u"congrats", u"축하", u"격려", u"felicitations", u"gratulieren", u"vaiforte", u"felicitar", u"祝賀",
      u"祝贺", u"祝福", u"gratulacje"}},
    {40, 1, 12,
     {u"cough", u"기침", u"콜록", u"toux", u"husten", u"tosse", u"toser", u"咳嗽", u"咳", u"咳", u"kaszel"}},
    {41, 1, 12, {u"cower"}},
    {42, 1, 12, {u"cry"}},
    {43, 1, 12, {u"emote", u"me", u"e"}},
    {44, 1, 13,
     {u"dance", u"춤", u"댄스", u"danse", u"tanzen", u"balla", u"bailar", u"跳舞", u"跳舞", u"ダンス",
      u"taniec"}},
    {45, 1, 15,
     {u"dancenew", u"새춤", u"뉴댄스", u"nouvelledanse", u"tanzenneu", u"ballonuovo", u"bailenuevo", u"新舞蹈",
      u"起舞", u"ダンス2", u"nowytaniec"}},
    {46, 1, 12,
     {u"doh", u"이런", u"아차", u"zut", u"autsch", u"doh", u"ay", u"可惜", u"懊悔", u"しまった", u"ech"}},
    {47, 1, 12,
     {u"doubletake", u"깜짝", u"놀라", u"regarde", u"ungläubig", u"occhiata", u"mueca", u"恍然", u"恍然大悟",
      u"確認", u"zdziwienie"}},
    {48, 1, 13,
     {u"drums", u"drum", u"북치기", u"드럼", u"batterie", u"trommeln", u"tamburi", u"batería", u"鼓", u"鼓",
      u"ドラム", u"bębny"}},
    {49, 1, 13,
     {u"excited", u"신나", u"흥겨", u"exalte", u"aufgeregt", u"elettrizzato", u"impacientarse", u"興奮",
      u"兴奋", u"興奮", u"ekscytacja"}},
    {50, 1, 12, {u"farm"}},
    {51, 1, 12,
     {u"fistshake", u"위협", u"주먹", u"poing", u"faustballen", u"pugno", u"puños", u"威脅", u"挥拳", u"威嚇",
      u"wygrażaniepięścią"}},
    {52, 1, 12,
     {u"flex", u"근육", u"보디빌딩", u"flexion", u"muskelspiel", u"muscoli", u"estirarse", u"肌肉", u"强壮",
      u"ボディビル", u"kulturysta"}},
    {53, 1, 13,
     {u"flute", u"피리", u"삐리리", u"flute", u"flöten", u"flauto", u"flauta", u"笛子", u"笛子", u"フルート",
      u"flet"}},
    {54, 1, 12,
     {u"goteam", u"파이팅", u"아자", u"encourage", u"losteam", u"tuttiperuno", u"vamos", u"加油", u"加油",
      u"ファイト", u"drużynaruch"}},
    {55, 1, 13,
     {u"guitar", u"airguitar", u"기타", u"guitare", u"luftgitarre", u"chitarra", u"guitarra", u"吉他", u"吉他",
      u"ギター", u"gitara"}},
    {56, 1, 12, {u"hammer"}},
    {57, 1, 12,
     {u"help", u"도움", u"도와줘", u"aide", u"hilfe", u"aiuto", u"ayuda", u"幫助", u"帮忙", u"ヘルプ",
      u"pomoc"}},
    {58, 1, 12,
     {u"highfive", u"five", u"하이파이브", u"하이", u"tapemencinq", u"highfive", u"dammicinque", u"chocarcinco",
      u"擊掌", u"喝采", u"ハイタッチ", u"piątka"}},
    {59, 1, 12,
     {u"jump", u"점프", u"팔짝", u"saut", u"luftsprung", u"salto", u"saltar", u"跳", u"跳", u"ジャンプ",
      u"podskok"}},
    {60, 1, 12,
     {u"kneel", u"무릎", u"정중", u"genoux", u"hinknien", u"inginocchio", u"arrodillarse", u"跪下", u"跪下",
      u"ひざまずく", u"klęknięcie"}},
    {61, 1, 12,
     {u"laugh", u"하하", u"웃음", u"rire", u"lachen", u"risata", u"reírse", u"笑", u"笑", u"笑う", u"śmiech"}},
    {62, 1, 12,
     {u"moan", u"눈물", u"한탄", u"gemit", u"stöhnen", u"lamento", u"gemir", u"悲嘆", u"叹息", u"嘆く",
      u"lament"}},
    {63, 1, 12, {u"no", u"아니", u"부정", u"non", u"nein", u"no", u"no", u"不", u"不", u"ノー", u"nie"}},
    {64, 1, 13, {u"paper", u"보", u"papier", u"papier", u"carta", u"papel", u"布", u"布", u"パー", u"papier"}},
    {65, 1, 12,
     {u"pickme", u"나야", u"여기", u"choisismoi", u"nehmtmich", u"sceglimi", u"pillar", u"選我", u"我", u"挙手",
      u"wybierzmnie"}},
    {66, 1, 12,
     {u"point", u"저기", u"저쪽", u"montrer", u"deuten", u"indica", u"señalar", u"指向", u"指着", u"指差し",
      u"pokaż"}},
    {67, 1, 12,
     {u"ponder", u"생각", u"곰곰", u"cogite", u"grübeln", u"valuta", u"reflexionar", u"沈思", u"沉思",
      u"考える", u"zamyślenie"}},
    {68, 1, 12,
     {u"pout", u"삐짐", u"뾰로통", u"boude", u"schmollen", u"broncio", u"mueca", u"生氣", u"生气", u"すねる",
      u"dąsanie"}},
    {69, 1, 12,
     {u"ready", u"준비", u"레디", u"pret", u"bereit", u"pronto", u"ya", u"準備", u"准备", u"完了",
      u"gotowość"}},
    {70, 1, 12,
     {u"roar", u"함성", u"각오", u"grogne", u"brüllen", u"esulta", u"rugir", u"大喊", u"大吼", u"叫ぶ",
      u"ryk"}},
    {71, 1, 13,
     {u"rock", u"바위", u"pierre", u"stein", u"sasso", u"roca", u"石頭", u"石头", u"グー", u"kamień"}},
    {72, 1, 12,
     {u"salute", u"경례", u"절도", u"salutmilitaire", u"grüßen", u"salutomilitare", u"saludomilitar", u"致敬",
      u"敬礼", u"敬礼", u"salut"}},
    {73, 1, 13,
     {u"scissors", u"scis", u"가위", u"ciseaux", u"schere", u"forbici", u"tijeras", u"剪刀", u"剪刀", u"チョキ",
      u"nożyce"}},
    {74, 1, 12,
     {u"scratch", u"긁", u"가려", u"gratte", u"kratzen", u"gratta", u"rascarse", u"癢", u"痒", u"かゆい",
      u"drapanie"}},
    {75, 1, 12,
     {u"shoo", u"저리가", u"뿌리침", u"repousse", u"verscheuchen", u"via", u"ahuyentar", u"趕離", u"嘘",
      u"追い払う", u"sio"}},
    {76, 1, 12, {u"shrug"}},
    {77, 1, 12,
     {u"sigh", u"한숨", u"걱정", u"soupir", u"seufzen", u"sospiro", u"suspirar", u"嘆氣", u"叹气", u"ため息",
      u"westchnienie"}},
    {78, 1, 12, {u"sit", u"경례", u"절도"}},
    {79, 1, 12, {u"sleep"}},
    {80, 1, 12,
     {u"sorry", u"사과", u"미안", u"pardon", u"entschuldigen", u"scusa", u"disculparse", u"抱歉", u"对不起",
      u"残念", u"przeprosiny"}},
    {81, 1, 12, {u"surprised"}},
    {82, 1, 12,
     {u"taunt", u"rude", u"야유", u"시비", u"bravade", u"provozieren", u"provoca", u"provocar", u"嘲笑",
      u"嘲笑", u"挑発", u"prowokacja"}},
    {83, 1, 12, {u"toast"}},
    {84, 1, 12, {u"threaten"}},
    {85, 1, 13,
     {u"violin", u"바이올린", u"violon", u"geige", u"violino", u"violín", u"小提琴", u"小提琴", u"バイオリン",
      u"skrzypce"}},
    {86, 1, 12,
     {u"wave", u"손", u"흔들", u"coucou", u"winken", u"saluta", u"saludar", u"揮手", u"挥手", u"手を振る",
      u"machanie"}},
    {87, 1, 12,
     {u"yawn", u"하품", u"졸려", u"baille", u"gähnen", u"sbadiglio", u"bostezar", u"哈欠", u"哈欠", u"あくび",
      u"ziewanie"}},
    {88, 1, 12, {u"yes", u"예", u"고개", u"oui", u"ja", u"sì", u"sí", u"是", u"是", u"イエス", u"tak"}},
    {89, 8192, 4, {u".av"}},
    {90, 8192, 4, {u".audio"}},
    {91, 8192, 4, {u".bobble"}},
    {92, 8192, 4, {u".cinema"}},
    {93, 8192, 4, {u".clientAssert"}},
    {94, 8192, 4, {u".clientCrash"}},
    {95, 16384, 4, {u".clientCrashOutOfMemory"}},
    {96, 8192, 4, {u".acctBits"}},
    {97, 8192, 4, {u".limitedCinematic", u".lc"}},
    {98, 1024, 4, {u".lod"}},
    {99, 8192, 4, {u".macro", u".m"}},
    {100, 8192, 4, {u".materialeffectalpha"}},
    {101, 8192, 4, {u".partycli"}},
    {102, 8192, 4, {u".questComplete"}},
    {103, 8192, 4, {u".questInfo"}},
    {104, 8192, 4, {u".recreateUi"}},
    {105, 8192, 4, {u".shotDetail"}},
    {106, 8192, 4, {u".shotNamingMode", u".shotName"}},
    {107, 8192, 4, {u".shapeshift"}},
    {108, 8192, 4, {u".squad", u".sq"}},
    {109, 1024, 4, {u".teleporttofriend", u".ttf"}},
    {110, 8192, 4, {u".windowSize"}},
    {111, 1024, 4, {u".chatDump"}},
    {112, 1024, 4, {u".shout", u".sh", u".yell", u".y"}},
    {113, 1024, 4, {u".portalclient", u".portalcli"}},
    {114, 1024, 4, {u".return"}},
};
// Together with the id check below, this makes the ids run from 0 to CHAT_COMMANDS - 1 without gap
// or repeat.
static_assert(arrsize(s_chatCommandAliases) == CHAT_COMMANDS);

// The records in table order, their hashes filled by the build.
constexpr std::array<ChatCommand, CHAT_COMMAND_RECORDS> ChatCommandFlatten() {
    std::array<ChatCommand, CHAT_COMMAND_RECORDS> records{};
    // Next free record, and at the end the total number of aliases. Adding or removing an alias
    // changes it, so CHAT_COMMAND_RECORDS has to change by the same amount.
    unsigned count = 0;
    for (const ChatCommandAliases& command : s_chatCommandAliases) {
        // Visits all 12 places unless a null stops it first, so a full row needs no terminator.
        for (const char16_t* name : command.names) {
            if (!name)
                break;
            // With more aliases than records this would index past the array, which is not allowed
            // in a constant expression, so the static assert on the result fails to compile.
            records[count++] = {0, name, command.commandId, command.permissionMask, command.category};
        }
    }
    // A count other than the table's size leaves a record without a name.
    return count == CHAT_COMMAND_RECORDS ? records : std::array<ChatCommand, CHAT_COMMAND_RECORDS>{};
}

// Compares each id with its row number. Swapping two rows without swapping their ids returns false
// and stops the build.
constexpr bool ChatCommandIdsInOrder() {
    for (uint32_t i = 0; i < arrsize(s_chatCommandAliases); ++i) {
        if (s_chatCommandAliases[i].commandId != i)
            return false;
    }
    return true;
}
static_assert(ChatCommandIdsInOrder());
// Catches too few aliases. On a wrong count the function returns an empty array, so even the last
// record has a null name.
static_assert(ChatCommandFlatten()[CHAT_COMMAND_RECORDS - 1].name != nullptr);

// Not const, because the build writes each nameHash. The initialiser is a constant expression, so
// the names are in place before any constructor runs. The index and the results of ChatCommandFind
// point into this array, so its elements must stay where they are.
std::array<ChatCommand, CHAT_COMMAND_RECORDS> s_chatCommands = ChatCommandFlatten();

// Open addressing, kept at most half full.
constexpr uint32_t CHAT_COMMAND_SLOTS = 2 * CHAT_COMMAND_RECORDS;
// Null marks a free slot. The array starts out zeroed, so a lookup made before the build meets a
// free slot at once and returns null. Afterwards exactly half the slots are taken, as duplicates
// get slots of their own.
const ChatCommand* s_chatCommandIndex[CHAT_COMMAND_SLOTS];

// Steps to the neighbouring slot and wraps from the last one to 0. Build and lookup must step in
// the same way, or a lookup would leave the path on which a record was placed.
uint32_t ChatCommandNextSlot(uint32_t slot) {
    return slot + 1 < CHAT_COMMAND_SLOTS ? slot + 1 : 0;
}

// Builds the index before main, while no other thread runs.
const struct ChatCommandTableInit {
    // Runs as a dynamic initialiser. The records and the index it works on are initialised
    // statically, so both are ready whatever the order of the constructors.
    ChatCommandTableInit() { ChatCommandTableBuild(); }
} s_chatCommandTableInit;

}  // namespace

// Hashes the records and enters them in table order. It can be called again and gives the same
// index, but while it runs the index is partly empty and a lookup may miss a known name.
void ChatCommandTableBuild() {
    // Emptying comes first because the loop below adds every record anew. Without it a second call
    // would fill all the slots, leaving no empty one to end the probe for an unknown name.
    for (const ChatCommand*& slot : s_chatCommandIndex)
        slot = nullptr;
    for (ChatCommand& record : s_chatCommands) {
        // The full hash is kept in the record, so a lookup can pass over most other names in its
        // path without comparing strings.
        record.nameHash = StrHashI(record.name);
        uint32_t slot = record.nameHash % CHAT_COMMAND_SLOTS;
        // Moves past taken slots: if a name hashes to slot 5, and 5 and 6 are taken, it goes into
        // 7. The loop ends because half the slots stay free. Of two equal names the later one
        // lands further along the same path, which is why the earlier one is found.
        while (s_chatCommandIndex[slot])
            slot = ChatCommandNextSlot(slot);
        // Stores the address of the record itself, hence the loop over references; a copy would be
        // gone after the pass.
        s_chatCommandIndex[slot] = &record;
    }
}

// Returns the first record in table order whose name matches, or null for a null or unknown name.
// The record belongs to the table and is not to be freed; it stays valid between calls.
const ChatCommand* ChatCommandFind(const char16_t* name) {
    if (!name)
        return nullptr;
    // Must be the function used in the build. Names that StrCmpI calls equal also have to hash
    // alike, or the probe would start at another slot and miss them.
    const uint32_t hash = StrHashI(name);
    // The index is never full, so an empty slot ends every probe.
    for (uint32_t slot = hash % CHAT_COMMAND_SLOTS; const ChatCommand* record = s_chatCommandIndex[slot];
         slot = ChatCommandNextSlot(slot)) {
        // Comparing hashes first is cheap and rules out most records that merely share the path.
        // Two different names can still have one hash, so the string comparison decides.
        if (record->nameHash == hash && !StrCmpI(record->name, name))
            return record;
    }
    // Reached at the first empty slot. Records are never removed one by one, so no match can lie
    // beyond that gap.
    return nullptr;
}
