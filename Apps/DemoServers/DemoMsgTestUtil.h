#pragma once
// Test support: the names of the messages a demo server wrote, in order.

#include "Apps/DemoServers/DemoMsgWriter.h"

#include <string>
#include <vector>

inline std::vector<std::string> DemoMsgNames(const DemoMsgOuts& messages) {
    std::vector<std::string> names;
    for (const DemoMsgOut& message : messages)
        names.push_back(message.name);
    return names;
}
