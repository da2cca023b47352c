// The login dialog.
#include "platform/pm/pm.h"
#include "platform/pm/resource.h"
#include "resources/login_ids.h"

namespace {

// Holds the login dialog as a constant resource set and returns its address. It is a file-level
// object rather than one built on the first call, so the pointer is meant for use once static
// initialization is over. ES_UNREADABLE masks what is typed as the password, and BS_DEFAULT lets
// Enter press Ok.
const ResourceSet kLoginResources{
    .dialogs = {{
        DLG_LOGIN, "Login", 280, 118, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
        {
            {WC_STATIC, 0, "Username:", SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE, 12, 78, 80, 20},
            {WC_ENTRYFIELD, DID_LOGIN_USERNAME, "",
             ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE, 96, 78, 170, 22},
            {WC_STATIC, 0, "Password:", SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE, 12, 48, 80, 20},
            {WC_ENTRYFIELD, DID_LOGIN_PASSWORD, "",
             ES_MARGIN | ES_AUTOSCROLL | ES_UNREADABLE | WS_TABSTOP | WS_VISIBLE, 96, 48, 170, 22},
            {WC_BUTTON, DID_LOGIN_OK, "Ok",
             BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 50, 10, 80, 28},
            {WC_BUTTON, DID_LOGIN_CANCEL, "Cancel",
             BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 150, 10, 80, 28},
        },
    }},
};

}  // namespace

const ResourceSet* LoginDialogResources() { return &kLoginResources; }
