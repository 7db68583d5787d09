#pragma once
// Tests of the start-up: parameters from a writable argument list, as the
// entry hands them over and the start-up parses and protects them, reset
// around each test.

#include "Game/Param/Param.h"
#include "Services/Cmd/Cmd.h"

#include <initializer_list>
#include <string>
#include <vector>

class CMainTestParams {
public:
    CMainTestParams(std::initializer_list<const char*> args) {
        m_storage.emplace_back("Kx2");
        for (const char* arg : args)
            m_storage.emplace_back(arg);
        for (std::string& arg : m_storage)
            m_pointers.push_back(arg.data());
        m_pointers.push_back(nullptr);
        ParamReset();
        ParamSetProcessArgs(int(m_storage.size()), m_pointers.data());
        ParamInit();
        ParamProtectPassword();
    }
    ~CMainTestParams() {
        ParamReset();
        CmdSetProcessCommandLine(nullptr);
    }
    CMainTestParams(const CMainTestParams&) = delete;
    CMainTestParams& operator=(const CMainTestParams&) = delete;

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};
