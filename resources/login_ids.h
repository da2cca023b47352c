// Dialog and control ids of the login dialog.
#pragma once

constexpr unsigned DLG_LOGIN = 2140;
constexpr unsigned DID_LOGIN_OK = 2142;
constexpr unsigned DID_LOGIN_USERNAME = 2143;
constexpr unsigned DID_LOGIN_PASSWORD = 2145;
constexpr unsigned DID_LOGIN_CANCEL = 2146;
