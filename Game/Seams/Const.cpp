/*
 * Answers the product constants and looks up embedded texts by number. The texts sit in a static
 * table that is searched by id from the front, so ids may have gaps, and the pointers handed out
 * stay valid for the whole run. The default language is whatever ConstGetTextLanguage answers.
 */
#include "Game/Seams/Const.h"

#include "Core/Common/Assert.h"
#include "Engine/Window/WindowConst.h"

namespace {

struct ConstText {
    uint32_t id;
    const char16_t* text;
};

// Some entries are format strings: 10 takes a %S, 40 and 50 each take a %u. An edit must keep
// these specifiers in step with the arguments the callers pass.
const ConstText s_constTexts[] = {
    {5, u"> Uninstall Vessari 2"},
    {7, u"Repairing data archive..."},
    {10, u"Unable To Open Archive File\n\nVessari 2 is unable to access its archive file %S. "
         u"Please verify that this file is accessible and writeable, and that no other program "
         u"is currently using it."},
    {13, u"OK"},
    {27, u"Vessari 2"},
    {31, u"Invalid folder name"},
    {33, u"OK"},
    {40, u"The location you've chosen to install Vessari 2 is on a disk that doesn't have enough free "
         u"space.\n    Required:  25 GB\n    Available: %u MB\n\nPlease choose an alternate location or "
         u"free additional disk space to proceed with installation."},
    {41, u"Uninstall Successful"},
    {42, u"&Send report to Corvanth"},
    {43, u"Don't send"},
    {44, u"A serious error has occurred that prevents the program from continuing to run; "
         u"however, your help can help prevent this error from occurring in the future by "
         u"reporting the error to Corvanth. Please press the send button to report this error."},
    {45, u"Your assistance in tracking this error is greatly appreciated, and your email "
         u"address will not be used for any purpose other than in relation to this error "
         u"report."},
    {46, u"&Please enter any notes you think might be helpful to solving this problem."},
    {47, u"&Include email reply address"},
    {48, u"Your error log has been sent to Corvanth. Your help is appreciated!"},
    {49, u"An error prevented your email from being sent to Corvanth!"},
    {50, u"Cancel send:%u"},
    {51, u"Sho&w details >>"},
    {55, u"OK"},
};

}  // namespace

uint32_t ConstGetProductId() {
    return CONST_PRODUCT_ID;
}

const char16_t* ConstGetProductShortName() {
    return u"Kx2";
}

uint32_t ConstGetDefaultLanguage() {
    return ConstGetTextLanguage();
}

const char16_t* ConstGetEmbeddedText(uint32_t textEmb) {
    // Ids run from 0 to 60. One in range but absent from the table, such as 6, passes the assert
    // and gets the empty text at the end, not null.
    ASSERT(textEmb < TEXTEMBS);
    for (const ConstText& entry : s_constTexts) {
        if (entry.id == textEmb)
            return entry.text;
    }
    return u"";
}
