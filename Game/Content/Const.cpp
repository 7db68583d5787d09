/*
 * Serves the product's fixed constants and its built-in texts. Each text is written once and
 * stored as a UTF-8 and a UTF-16 pointer, and both getters go through the same look-up, so an
 * index means the same text in either form. What comes back points at string literals, so it stays
 * valid for the whole run and is not to be freed or written to. Texts with placeholders are given
 * unformatted: text 17 still holds its three %u, which the caller fills in.
 */
#include "Game/Content/Const.h"

#include "Core/Common/Assert.h"
#include "Engine/Window/WindowConst.h"

namespace {

// The two forms of one text. CONST_TEXT builds the wide one by putting u"" before the literal:
// adjacent literals join into one, and the u prefix then holds for the whole, also where a text is
// split over several lines. The narrow form is UTF-8 because the texts are plain ASCII; a text
// with other characters would depend on the compiler's execution character set.
struct ConstText {
    const char* utf8;
    const char16_t* wide;
};

// One literal gives both forms of a text.
#define CONST_TEXT(text) {text, u"" text}

// By index. Only the English column exists: every locale reads it. The
// addresses of the web site and the support page (38, 39) are not known.
const ConstText s_constTexts[TEXTEMBS] = {
    CONST_TEXT("Vessari 2 is currently installed at this location:"),
    CONST_TEXT("What would you like to do?"),
    CONST_TEXT("Internet Cafe Setup"),
    CONST_TEXT("> Run Vessari 2 from its current location"),
    CONST_TEXT("> Reinstall Vessari 2 to its current location"),
    CONST_TEXT("> Uninstall Vessari 2"),
    CONST_TEXT("> Patch Vessari 2"),
    CONST_TEXT("Repairing data archive..."),
    CONST_TEXT("Unable To Connect\n\nVessari 2 is unable to connect to the Corvanth network. Please verify "
               "that your Internet connection is working, or try again in a few minutes."),
    CONST_TEXT("Unable To Install\n\nThe installer could not write Vessari 2 to the specified directory. "
               "Please check that you have administrative access, that you have permission to install "
               "programs in the specified directory, and that there is sufficient space available on the "
               "drive."),
    CONST_TEXT("Unable To Open Archive File\n\nVessari 2 is unable to access its archive file %S. Please "
               "verify that this file is accessible and writeable, and that no other program is currently "
               "using it."),
    CONST_TEXT("Already Running\n\nVessari 2 is unable to start because another copy is already running on "
               "this computer, or because the application has insufficient rights to successfully detect "
               "whether another copy is already running on this computer."),
    CONST_TEXT("Change..."),
    CONST_TEXT("OK"),
    CONST_TEXT("Connecting to Corvanth"),
    CONST_TEXT("Connecting to Corvanth..."),
    CONST_TEXT("Downloading..."),
    CONST_TEXT("Downloading %u.%uMB (%uKB/sec)"),
    CONST_TEXT("Downloading %uKB (%uKB/sec)"),
    CONST_TEXT("Decompressing"),
    CONST_TEXT("Loading"),
    CONST_TEXT("Download failed!"),
    CONST_TEXT("%u file remaining"),
    CONST_TEXT("%u files remaining"),
    CONST_TEXT("Installing data archive..."),
    CONST_TEXT("Please insert disc %u."),
    CONST_TEXT("Disable virus scanner if you experience installation issues."),
    CONST_TEXT("Vessari 2"),
    CONST_TEXT("&Location"),
    CONST_TEXT("&Folders"),
    CONST_TEXT("Select installation folder"),
    CONST_TEXT("Invalid folder name"),
    CONST_TEXT("Error: unable to create folder."),
    CONST_TEXT("OK"),
    CONST_TEXT("Cancel"),
    CONST_TEXT("C:\\Program Files"),
    CONST_TEXT("Vessari 2 Web Site"),
    CONST_TEXT("Vessari 2 Support Web Site"),
    CONST_TEXT(""),
    CONST_TEXT(""),
    CONST_TEXT("The location you've chosen to install Vessari 2 is on a disk that doesn't have enough free "
               "space.\n    Required:  25 GB\n    Available: %u MB\n\nPlease choose an alternate location or "
               "free additional disk space to proceed with installation."),
    CONST_TEXT("Uninstall Successful"),
    CONST_TEXT("&Send report to Corvanth"),
    CONST_TEXT("Don't send"),
    CONST_TEXT("A serious error has occurred that prevents the program from continuing to run; however, "
               "your help can help prevent this error from occurring in the future by reporting the error "
               "to Corvanth. Please press the send button to report this error."),
    CONST_TEXT("Your assistance in tracking this error is greatly appreciated, and your email address will "
               "not be used for any purpose other than in relation to this error report."),
    CONST_TEXT("&Please enter any notes you think might be helpful to solving this problem."),
    CONST_TEXT("&Include email reply address"),
    CONST_TEXT("Your error log has been sent to Corvanth. Your help is appreciated!"),
    CONST_TEXT("An error prevented your email from being sent to Corvanth!"),
    CONST_TEXT("Cancel send:%u"),
    CONST_TEXT("Sho&w details >>"),
    CONST_TEXT("Vessari 2"),
    CONST_TEXT("Yes"),
    CONST_TEXT("No"),
    CONST_TEXT("OK"),
    CONST_TEXT("Do you want to continue?"),
    CONST_TEXT("Vessari 2 has detected that your System's Video Card is an unsupported hardware device. "
               "Please be certain that your Video Card meets the minimum system requirements to play "
               "Vessari 2 as intended."),
    CONST_TEXT("Vessari 2 has encountered an unrecoverable graphics driver error and must terminate.\n\n"
               "Clicking on the URL below will open a web page with more information."),
    CONST_TEXT("Unable to initialize 3D output. Please verify that you have installed DirectX 8 and an "
               "updated video driver.\n\nClick the URL below to open a web page with more information."),
    CONST_TEXT("Unable to revert to previous video settings. Please verify that you have installed DirectX 8 "
               "and an updated video driver.\n\nClick the URL below to open a web page with more "
               "information."),
};

#undef CONST_TEXT

// Takes the place of a row when the index is out of range. Both pointers are set, so a caller can
// build a string from the answer without a null check.
const ConstText s_constNoText = {"", u""};

// Both getters share this look-up and its range check. Index 60 gives the last row; 61 asserts and
// gives s_constNoText.
const ConstText& ConstFindText(uint32_t textEmb) {
    // The index is unsigned, so the upper bound is enough: a negative number passed by mistake
    // arrives as a large one and fails here too.
    ASSERTMSG(textEmb < TEXTEMBS, "textEmb < TEXTEMBS");
    // Tests the range again because the assertion may return, as it does under the tests' catcher;
    // an index of 0xFFFFFFFF would otherwise read far outside the table.
    return textEmb < TEXTEMBS ? s_constTexts[textEmb] : s_constNoText;
}

}  // namespace

uint32_t ConstGetProductId() {
    return CONST_PRODUCT_ID;
}

const char16_t* ConstGetProductShortName() {
    return u"Kx2";
}

// Passes on the number from ConstGetTextLanguage, so the two functions agree. The embedded texts
// do not depend on it.
uint32_t ConstGetDefaultLanguage() {
    return ConstGetTextLanguage();
}

const char16_t* ConstGetEmbeddedText(uint32_t textEmb) {
    return ConstFindText(textEmb).wide;
}

const char* ConstGetEmbeddedTextUtf8(uint32_t textEmb) {
    return ConstFindText(textEmb).utf8;
}
