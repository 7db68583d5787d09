#pragma once
// The demo servers' replies as the log lines they become: "recv <request>
// <result>", then "send <message> <result>" for each answer.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> DemoExchangeLines(const DemoReply& reply) {
    std::vector<std::string> lines{"recv " + reply.request + " " + reply.result};
    for (const DemoMsgOut& out : reply.answers)
        lines.push_back("send " + out.name + " " + out.result);
    return lines;
}

inline std::vector<std::string> DemoExchangeLines(const DemoMsgOuts& sent) {
    std::vector<std::string> lines;
    for (const DemoMsgOut& out : sent)
        lines.push_back("send " + out.name + " " + out.result);
    return lines;
}

// A warrior with a backpack (bag 0, 20 slots), five potions in slot 0 and
// the helm in slot 1 (the server's items 200 to 202).
inline DemoCharacter DemoExchangeCharacter() {
    DemoCharacter character = DemoCharacterMake(u"Alda");
    std::string reason;
    for (const char* line : {"bag 0 111", "slot 0 103 5", "slot 1 106"})
        EXPECT_TRUE(DemoItemsTakeInventoryLine(&character.items, &character.held, line, &reason)) << line << reason;
    return character;
}
