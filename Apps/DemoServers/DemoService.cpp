/*
 * Joins connection number and text with one space: 1 and "ok" give "c1 ok".
 */
#include "Apps/DemoServers/DemoService.h"

std::string DemoServiceResult(unsigned connection, const std::string& text) {
    return "c" + std::to_string(connection) + " " + text;
}
