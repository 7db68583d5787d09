/*
 * Gives installer tests a disk and an environment of their own, and names the places where results
 * should appear. Creating a CInstallTestHome makes the temporary folder, then sets the variables
 * from it, then runs InstallTestInit, so a test needs the object before its first installer call.
 * The path getters name places under the same config and data folders that the variables hand to
 * the code under test.
 */
#pragma once
// A fresh home folder for installer tests: HOME and the XDG folders point
// into it, and no desktop is named, so that xdg-mime takes its plain path.
// The installer is set up once per process with the English texts.

#include "Engine/Install/Install.h"
#include "Engine/Launch/LaunchTestSupport.h"
#include "Tests/TestEnvVar.h"

#include <string>

inline void InstallTestInit() {
    static const char* const s_strings[INSTALL_STRINGS] = {
        "Vessari 2", "&Location", "&Folders", "Select installation folder",
        "Invalid folder name", "Error: unable to create folder.", "OK", "Cancel",
        "C:\\Program Files", "Vessari 2 Web Site", "Vessari 2 Support Web Site",
        "https://vessari.example/", "https://vessari.example/support",
        "Only %u MB are free.", "Uninstall Successful", "", "", "Vessari 2", "Change...", "OK",
        "Unable To Install", "Vessari 2 is currently installed at this location:",
        "Internet Cafe Setup", "What would you like to do?", "> Patch Vessari 2",
        "> Run Vessari 2 from its current location", "> Reinstall Vessari 2 to its current location",
        "> Uninstall Vessari 2", "Kx2Setup.exe", "Kx2.dat"};
    static const uint8_t s_guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    InstallInit(s_strings, s_guid, false, u"Kx2");
}

class CInstallTestHome {
public:
    // The members are built before this body runs, so InstallInit is called with the environment
    // already in place.
    CInstallTestHome() { InstallTestInit(); }

    const std::filesystem::path& Path() const { return m_folder.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }
    std::filesystem::path Settings() const { return m_folder / "config/Corvanth/Settings"; }
    std::filesystem::path MimeApps() const { return m_folder / "config/mimeapps.list"; }
    std::filesystem::path DesktopEntry() const { return m_folder / "data/applications/Kx2.desktop"; }

private:
    // Must stay the first member: the initialisers below take their paths from it, and members are
    // destroyed in reverse order, so the folder outlives the variables that name it.
    CLaunchTestFolder m_folder;
    CTestEnvVar m_home{"HOME", m_folder.Path().c_str()};
    CTestEnvVar m_config{"XDG_CONFIG_HOME", (m_folder / "config").c_str()};
    CTestEnvVar m_data{"XDG_DATA_HOME", (m_folder / "data").c_str()};
    CTestEnvVar m_desktop{"XDG_CURRENT_DESKTOP", nullptr};
    CTestEnvVar m_session{"DESKTOP_SESSION", nullptr};
    CTestEnvVar m_kde{"KDE_FULL_SESSION", nullptr};
};
